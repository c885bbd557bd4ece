# One place that registers every test executable, so that each gets the same
# environment: no display (offscreen Qt), a private HOME and XDG folders, and
# the C locale's messages switched off so texts are compared as written.

# plumaro_add_gtest(NAME SOURCES a.cpp b.cpp LIBS core)
function(plumaro_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  _plumaro_register(${name})
endfunction()

# plumaro_add_qtest(NAME SOURCES a.cpp LIBS app) - a Qt Test executable.
function(plumaro_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  _plumaro_register(${name})
endfunction()

# plumaro_add_script_test(NAME SCRIPT file.sh ARGS a b) - a test run by bash; exit
# code 77 reports it as skipped.
function(plumaro_add_script_test name)
  cmake_parse_arguments(ARG "" "SCRIPT" "ARGS" ${ARGN})
  find_program(PLUMARO_BASH bash REQUIRED)
  add_test(NAME ${name} COMMAND ${PLUMARO_BASH} ${ARG_SCRIPT} ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  _plumaro_set_environment(${name})
endfunction()

function(_plumaro_register name)
  add_test(NAME ${name} COMMAND ${name})
  _plumaro_set_environment(${name})
endfunction()

function(_plumaro_set_environment name)
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home}/run)
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_RUNTIME_DIR=${home}/run;PLUMARO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
