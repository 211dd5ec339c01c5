# Writes the suite build text (the project version and the commit it was built from) into the
# build-version file that every program's About box reads. Run at each build, as the commit moves
# without CMake running again: cmake -DSOURCE=<checkout> -DVERSION=<x.y.z> -DOUT=<file> -P this.
set(text "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --always --dirty=+ WORKING_DIRECTORY "${SOURCE}"
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND commit)
    set(text "${VERSION} (commit ${commit})")
  endif()
endif()
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
# No line end: one program shows the whole text in its caption. Left alone when unchanged.
if(NOT old STREQUAL "${text}")
  file(WRITE "${OUT}" "${text}")
endif()
