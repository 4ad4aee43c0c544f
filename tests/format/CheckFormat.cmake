# Runs clang-format --dry-run -Werror over the tracked C++ files (every file outside a git
# checkout) and fails with the list of files that differ.
#   cmake -DCLANG_FORMAT=... -DGIT=... -DROOT=... -P CheckFormat.cmake
cmake_policy(VERSION 3.25)
set(folders src tests bench)
execute_process(COMMAND ${GIT} ls-files -- ${folders} WORKING_DIRECTORY ${ROOT}
                OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE gitResult ERROR_QUIET)
if(gitResult EQUAL 0)
  string(REPLACE "\n" ";" files "${listed}")
else()
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/src/* ${ROOT}/tests/* ${ROOT}/bench/*)
endif()
list(FILTER files INCLUDE REGEX "\\.(h|hpp|cpp|cc)$")
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ files found under ${folders} in ${ROOT}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE result ERROR_VARIABLE report OUTPUT_QUIET)
if(result EQUAL 0)
  message(STATUS "${count} files are formatted")
  return()
endif()
# One line per differing place ("src/a.cpp:12:3: error: code should be clang-formatted ..."):
# keep the file names, once each.
string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: (error|warning): code should be clang-formatted" places "${report}")
set(differing)
foreach(place IN LISTS places)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: .*" "" name "${place}")
  list(APPEND differing ${name})
endforeach()
list(REMOVE_DUPLICATES differing)
if(NOT differing)
  message(FATAL_ERROR "clang-format failed:\n${report}")
endif()
list(LENGTH differing bad)
list(JOIN differing "\n  " named)
message(FATAL_ERROR "${bad} of ${count} files differ from clang-format:\n  ${named}\n"
                    "Fix them with: clang-format -i <file>...")
