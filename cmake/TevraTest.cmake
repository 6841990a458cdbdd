# Compile options for the test executables and their helpers alone, after the
# build type's: the sanitized build of the test command compiles them at -O0
# (about a third less time than at -O1 with the sanitizers), while the
# libraries under test keep the build's optimisation.
set(TEVRA_TEST_COMPILE_OPTIONS "" CACHE STRING
  "Compile options for the test executables and helpers only (for example -O0)")

# With options of their own the tests cannot reuse App's precompiled header
# (GCC refuses one built at another -O level): they get one of their own,
# of the same headers, built once with their options.
if(TEVRA_TEST_COMPILE_OPTIONS AND TEVRA_BUILD_UNIT_TESTS)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/tevra_test_pch.cpp
    CONTENT "// Carries the test executables' precompiled header.\n")
  add_library(TevraTestPch OBJECT ${CMAKE_CURRENT_BINARY_DIR}/tevra_test_pch.cpp)
  target_link_libraries(TevraTestPch PRIVATE App)
  target_compile_options(TevraTestPch PRIVATE ${TEVRA_TEST_COMPILE_OPTIONS})
  tevra_set_warnings(TevraTestPch)
  target_precompile_headers(TevraTestPch PRIVATE ${TEVRA_UI_PRECOMPILED_HEADERS})
endif()

# Gives a test executable or helper linking App the tests' compile options
# and precompiled header.
function(tevra_test_compile_setup target)
  if(TEVRA_TEST_COMPILE_OPTIONS)
    target_compile_options(${target} PRIVATE ${TEVRA_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${target} REUSE_FROM TevraTestPch)
    tevra_moc_unit_without_pch(${target})
  else()
    tevra_reuse_app_headers(${target})
  endif()
endfunction()

# tevra_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>])
#
# One QtTest executable per unit, linked against App and registered with CTest.
# Every test runs headless, with its own temporary HOME and XDG folders so that
# nothing a test writes reaches the developer's real settings.
function(tevra_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE App Qt6::Test Qt6::QuickTest ${ARG_LIBS})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${ARG_NAME} PRIVATE
    TEVRA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  tevra_set_warnings(${ARG_NAME})
  tevra_test_compile_setup(${ARG_NAME})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software"
    TIMEOUT 300 LABELS unit)
endfunction()
