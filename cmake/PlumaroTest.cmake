# One place that registers every test executable, so that each gets the same
# environment. Each test program makes its own private HOME and XDG folders at start
# (tests/support/PrivateHome.cpp, linked into each), run by hand as under ctest;
# ctest adds no display (offscreen Qt) and the source folder.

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
  if(NOT TARGET plumaro_private_home)
    add_library(plumaro_private_home OBJECT ${PROJECT_SOURCE_DIR}/tests/support/PrivateHome.cpp)
  endif()
  target_link_libraries(${name} PRIVATE plumaro_private_home)
  # Shared fixtures are included by their folder below tests/ ("core/TempFolder.h").
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  _plumaro_set_environment(${name})
endfunction()

function(_plumaro_set_environment name)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PLUMARO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
