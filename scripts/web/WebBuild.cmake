# The web build (scripts/web/build.sh): the same targets from the same sources, compiled by emscripten
# for a browser with WebGL 2, linked into build-web/src/app/outpost.{js,wasm,data} beside our own page.
# Included by the root CMakeLists.txt when the toolchain is emscripten's.

# GoogleTest and Google Benchmark are not built for the web; the web tests drive the page itself.
set(OUTPOST_TESTS OFF CACHE BOOL "" FORCE)
# Headers the browser's C++ library lacks (src/platform/compat/web/README.md).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/compat/web)
# Its compiler (clang 14) warns that the experimental coroutines those headers map to will go.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A sequence resumes its parent by symmetric transfer, which wasm does with tail calls (Chrome 112,
# Firefox 121, Safari 18.2 and later).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# Data loaders report bad files through exceptions: wasm's own, the fast ones. They also run the
# destructors up the stack when the main loop is handed to the browser, so nothing the loop uses
# lives there (engine::RunMainLoop, docs/web.md).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The page's module: WebGL 2 only, memory that grows with the level, the data folder on IndexedDB
# (IDBFS, mounted by the page before main), the assets and the UI font preloaded into the virtual
# file system at the paths the desktop reads them from.
function(outpost_web_page)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  target_link_options(outpost PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608 --profiling-funcs
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXIT_RUNTIME=0 -sINVOKE_RUN=1
    "-sEXPORTED_RUNTIME_METHODS=['FS']"
    # The socket glue of its JavaScript library names these without pulling them in itself.
    "-sEXPORTED_FUNCTIONS=['_main','_htons','_ntohs']"
    # SDL2's audio and timers call these helpers, which emscripten adds only for its own SDL port.
    # (listed in a file: their names start with a $, which the makefiles would mangle)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/scripts/web/sdl-library-funcs.json"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${font}@${font}")
  set_target_properties(outpost PROPERTIES SUFFIX ".js")
  # Its clang 14 crashes splitting the enemies' behaviour coroutines (AI's StandWatch, AttackTarget)
  # at -O2 and above.
  target_compile_options(outpost_enemies PRIVATE -O1)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL outpost_web_page)
