# The web build's toolchain: Debian's emscripten, searching the prefix scripts/web/deps.sh built
# (OUTPOST_WEB_PREFIX) for SDL2, Bullet, SQLite, stb and the header-only libraries.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(NOT OUTPOST_WEB_PREFIX)
  set(OUTPOST_WEB_PREFIX "$ENV{OUTPOST_WEB_PREFIX}")
endif()
if(NOT OUTPOST_WEB_PREFIX)
  message(FATAL_ERROR "OUTPOST_WEB_PREFIX is not set: run scripts/web/build.sh, which builds it first")
endif()
set(OUTPOST_WEB_PREFIX "${OUTPOST_WEB_PREFIX}" CACHE PATH "Libraries built for the web by scripts/web/deps.sh")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OUTPOST_WEB_PREFIX) # configure checks use it too
list(APPEND CMAKE_FIND_ROOT_PATH "${OUTPOST_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${OUTPOST_WEB_PREFIX}")
# Our SDL2, not the stand-in emscripten keeps for its own downloaded port.
set(SDL2_DIR "${OUTPOST_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "SDL2 built for the web" FORCE)
set(ENV{PKG_CONFIG_LIBDIR} "${OUTPOST_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
