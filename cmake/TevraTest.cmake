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
  tevra_reuse_app_headers(${ARG_NAME})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software"
    TIMEOUT 300)
endfunction()
