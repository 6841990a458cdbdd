# Builds the App shared library and its QML module from TEVRA_SOURCES and
# TEVRA_QML_FILES (paths relative to the project root).
configure_file(${PROJECT_SOURCE_DIR}/app/BuildInfo.h.in
               ${PROJECT_BINARY_DIR}/generated/BuildInfo.h @ONLY)

add_library(App SHARED)

target_compile_definitions(App PRIVATE TEVRA_APP_LIBRARY)

# Every QML file sits at the module's root in the resources
# (qrc:/TevraTests/<Name>.qml) wherever its source lives, so components find
# each other by name.
foreach(qml_file IN LISTS TEVRA_QML_FILES)
  get_filename_component(qml_name ${qml_file} NAME)
  set_source_files_properties(${qml_file} PROPERTIES QT_RESOURCE_ALIAS ${qml_name})
endforeach()

qt_add_qml_module(App
  URI TevraTests
  VERSION 1.0
  RESOURCE_PREFIX /
  OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/TevraTests
  NO_PLUGIN
  QML_FILES ${TEVRA_QML_FILES}
  SOURCES ${TEVRA_SOURCES}
)

target_include_directories(App PUBLIC
  ${PROJECT_SOURCE_DIR}
  ${PROJECT_BINARY_DIR}/generated)
# The generated QML type registrations include headers by their bare names.
foreach(subsystem IN LISTS TEVRA_SUBSYSTEMS TEVRA_QML_HEADER_DIRS)
  target_include_directories(App PRIVATE ${PROJECT_SOURCE_DIR}/${subsystem})
endforeach()
target_link_libraries(App PUBLIC
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Qml Qt6::Quick Qt6::QuickControls2
  Qt6::Network Qt6::WebSockets
  QCoro6::Core QCoro6::Network QCoro6::WebSockets QCoro6::Qml
  nlohmann_json::nlohmann_json)
tevra_set_source_warnings(${TEVRA_SOURCES})

