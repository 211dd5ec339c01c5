# Shared build helpers: warnings, unity batches, test and benchmark registration.

add_library(corvane_warnings INTERFACE)
target_compile_options(corvane_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror=return-type
                                                  -Wno-missing-field-initializers)
target_compile_definitions(corvane_warnings INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY
                                                      QT_USE_QSTRINGBUILDER)

# Every target sees Qt Widgets and Print Support; each file includes the headers it uses. No
# precompiled header: it cost more to load than it saved and kept the compiler cache from being
# shared between clones.
add_library(corvane_qt INTERFACE)
target_link_libraries(corvane_qt INTERFACE Qt6::Widgets Qt6::PrintSupport corvane_warnings)

# Paths in objects and debug information are relative to the checkout, so that another clone
# (CI builds a fresh one every time) hits the same compiler-cache entries.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)

# Unity build: each target's .cpp files compile in batches, one generated file per batch that
# includes them by their path from the checkout. Parsing Qt's headers once per batch instead of
# once per file cuts the build several times over. CMake's own unity files name the sources by
# absolute path, which would make every clone's batches differ and miss the compiler cache.
# A file that must stand alone (its own main(), a Q_OBJECT class with its .moc) sets
# SKIP_UNITY_BUILD_INCLUSION; files are not batched when CORVANE_UNITY is off.
option(CORVANE_UNITY "Compile each target's sources in batches" ON)
set(CORVANE_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")

function(_corvane_unity target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(batch "")
  set(count 0)
  set(index 0)
  set(files "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
    get_source_file_property(skip "${path}" SKIP_UNITY_BUILD_INCLUSION)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
    if(skip OR relative MATCHES "^\\.\\.")
      continue()
    endif()
    file(STRINGS "${path}" qobject REGEX "Q_OBJECT|\\.moc\"")
    if(qobject)
      continue()
    endif()
    set_source_files_properties("${path}" PROPERTIES HEADER_FILE_ONLY ON)
    string(APPEND batch "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL CORVANE_UNITY_BATCH)
      set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/unity_${index}.cpp")
      file(CONFIGURE OUTPUT "${file}" CONTENT "${batch}" @ONLY)
      list(APPEND files "${file}")
      math(EXPR index "${index} + 1")
      set(count 0)
      set(batch "")
    endif()
  endforeach()
  if(count GREATER 0)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/unity_${index}.cpp")
    file(CONFIGURE OUTPUT "${file}" CONTENT "${batch}" @ONLY)
    list(APPEND files "${file}")
  endif()
  if(files)
    target_sources(${target} PRIVATE ${files})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    # In a batch every source is an included file, so GCC takes a test fixture in an anonymous
    # namespace for a header's type used by another file.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    set_source_files_properties(${files} PROPERTIES SKIP_AUTOGEN ON)
  endif()
endfunction()

# Ninja reruns a target's moc step only when a file it knew about changes, so a header added to a
# folder (the globs reconfigure the build) went without its moc until the folder was built afresh:
# a changed source list drops the step's stamp so the next build runs it.
function(_corvane_autogen_fresh target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} BINARY_DIR)
  string(SHA1 hash "${sources}")
  set(seen "${dir}/CMakeFiles/${target}_autogen.dir/sources.sha1")
  set(old "")
  if(EXISTS "${seen}")
    file(READ "${seen}" old)
  endif()
  if(NOT old STREQUAL hash)
    file(REMOVE "${dir}/${target}_autogen/timestamp")
    file(WRITE "${seen}" "${hash}")
  endif()
endfunction()

# corvane_target(<target>): warnings, the common Qt modules and the unity batches (made once the
# folder's CMakeLists.txt has added every source).
function(corvane_target target)
  target_link_libraries(${target} PRIVATE corvane_warnings corvane_qt)
  if(CORVANE_UNITY)
    # A deferred call expands its arguments when it runs, so the name is spelled into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _corvane_unity [[${target}]])")
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _corvane_autogen_fresh [[${target}]])")
endfunction()

# Where the throwaway test cluster lives while ctest runs; short, because a Unix
# socket path may not exceed 107 bytes. %RUN% stands for the ctest run (the process that starts
# the tests and the cluster's fixture alike; the test's main and corvane-server put it in), so
# that two runs on one build folder each have a cluster of their own.
string(MD5 _corvane_bin_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_corvane_bin_hash}" 0 10 _corvane_bin_hash)
set(CORVANE_TEST_CLUSTER_DIR "/tmp/corvane-test-${_corvane_bin_hash}/%RUN%")

# corvane_add_test(NAME <name> SOURCES ... [LIBS ...] [DATABASE] [GUI] [SERVER_SETTINGS])
#   One GoogleTest executable, registered as one ctest entry. DATABASE makes it
#   depend on the test cluster fixture; every test runs offscreen. SERVER_SETTINGS registers it
#   a second time as <name>_server_settings, its databases made with settings of their own that
#   change what the server writes (testsupport::hostileSettings): for the tests of figures.
function(corvane_add_test)
  cmake_parse_arguments(T "DATABASE;GUI;SERVER_SETTINGS" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  corvane_target(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE corvane_testsupport ${T_LIBS} GTest::gtest GTest::gmock)
  set(entries ${T_NAME})
  if(T_SERVER_SETTINGS)
    list(APPEND entries ${T_NAME}_server_settings)
  endif()
  foreach(entry IN LISTS entries)
    add_test(NAME ${entry} COMMAND ${T_NAME} --gtest_color=no)
    set(env "QT_QPA_PLATFORM=offscreen" "CORVANE_TEST_CLUSTER=${CORVANE_TEST_CLUSTER_DIR}"
            "CORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
            "CORVANE_CLUSTER_DIR=${CORVANE_TEST_CLUSTER_DIR}/data"
            "CORVANE_CLUSTER_CREDENTIALS=${CORVANE_TEST_CLUSTER_DIR}/server.ini"
            "CORVANE_REGISTRY_MACHINE=${CMAKE_BINARY_DIR}/test-home/${entry}/machine-registry.json"
            "CORVANE_REGISTRY_USER=${CMAKE_BINARY_DIR}/test-home/${entry}/user-registry.json"
            "CORVANE_SERVER_CATALOGUE=${CMAKE_BINARY_DIR}/test-home/${entry}/servers.ini" "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/${entry}/config"
            "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/${entry}/data" "QT_LOGGING_RULES=qt.qpa.*=false")
    if(NOT entry STREQUAL T_NAME)
      list(APPEND env "CORVANE_TEST_HOSTILE_SETTINGS=1")
    endif()
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
    if(T_DATABASE)
      set_tests_properties(${entry} PROPERTIES FIXTURES_REQUIRED pgcluster)
    endif()
  endforeach()
endfunction()

# The ctest entries of a test: itself, and its run under the server's own settings.
function(_corvane_entries out name)
  set(entries ${name})
  if(TEST ${name}_server_settings)
    list(APPEND entries ${name}_server_settings)
  endif()
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

# corvane_test_screen(<name>): the test's offscreen screen is 1280x800, the smallest the windows
# must open wholly on.
function(corvane_test_screen name)
  _corvane_entries(entries ${name})
  set_property(TEST ${entries} APPEND PROPERTY ENVIRONMENT_MODIFICATION
               "QT_QPA_PLATFORM=set:offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/screen1280x800.json")
endfunction()

# corvane_test_display(<name> [WxH]): the test runs on an X display of its own (Xvfb, 1600x1200
# unless given) under a window manager (openbox), both started by the test's main and ended with
# it, so that lists, popups and dialogs open as on a user's screen: a list that does not open
# there fails its test where offscreen it would pass.
function(corvane_test_display name)
  set(size 1600x1200)
  if(ARGC GREATER 1)
    set(size ${ARGV1})
  endif()
  _corvane_entries(entries ${name})
  set_property(TEST ${entries} APPEND PROPERTY ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:xcb"
                                                                     "CORVANE_TEST_DISPLAY=set:${size}")
endfunction()

# corvane_add_bench(NAME <name> SOURCES ... [LIBS ...] [WIDGETS]): a Google Benchmark
# program, built with the suite but never run by ctest. WIDGETS gives it a main() that
# runs the benchmarks inside a QApplication.
function(corvane_add_bench)
  cmake_parse_arguments(B "WIDGETS" "NAME" "SOURCES;LIBS" ${ARGN})
  if(B_WIDGETS)
    list(APPEND B_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/benchmain.cpp)
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  corvane_target(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE corvane_testsupport ${B_LIBS} benchmark::benchmark)
endfunction()

# Qt Test puts each test target's absolute folders into its compile definitions, so every test
# object would differ between clones and miss the compiler cache; the tests find their files
# through CORVANE_SOURCE_DIR instead.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
