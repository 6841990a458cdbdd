# Builds the App shared library, the UI on top of TevraLogic, and its QML
# module from TEVRA_SOURCES and TEVRA_QML_FILES (paths relative to the
# project root).

add_library(App SHARED)
# No App_EXPORTS: nothing reads it (symbols are exported by default here), and
# a macro defined only in App would keep the other targets from reusing App's
# precompiled header.
set_target_properties(App PROPERTIES DEFINE_SYMBOL "")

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

# Icon images and animation scenes, at qrc:/TevraTests/assets/...
file(GLOB TEVRA_ASSET_FILES RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/assets/imgs/*.svg
  ${PROJECT_SOURCE_DIR}/assets/anims/*.qml)
qt_add_resources(App tevra_assets
  PREFIX /TevraTests
  BASE ${PROJECT_SOURCE_DIR}
  FILES ${TEVRA_ASSET_FILES})

# Fonts travel inside the library, so every platform has them: the open face
# that stands in for "Product Sans", and the Material icon font.
find_file(TEVRA_FONT_REGULAR Lato-Regular.ttf PATHS /usr/share/fonts/truetype/lato REQUIRED NO_DEFAULT_PATH)
find_file(TEVRA_FONT_BOLD Lato-Bold.ttf PATHS /usr/share/fonts/truetype/lato REQUIRED NO_DEFAULT_PATH)
find_file(TEVRA_FONT_ICONS MaterialIcons-Regular.ttf
  PATHS /usr/share/fonts/truetype/material-design-icons-iconfont REQUIRED NO_DEFAULT_PATH)
set(TEVRA_FONT_FILES ${TEVRA_FONT_REGULAR} ${TEVRA_FONT_BOLD} ${TEVRA_FONT_ICONS})
foreach(font_file IN LISTS TEVRA_FONT_FILES)
  get_filename_component(font_name ${font_file} NAME)
  set_source_files_properties(${font_file} PROPERTIES QT_RESOURCE_ALIAS assets/fonts/${font_name})
endforeach()
qt_add_resources(App tevra_fonts PREFIX /TevraTests FILES ${TEVRA_FONT_FILES})

# The generated QML type registrations include headers by their bare names.
foreach(subsystem IN LISTS TEVRA_UI_SUBSYSTEMS TEVRA_QML_HEADER_DIRS)
  target_include_directories(App PRIVATE ${PROJECT_SOURCE_DIR}/${subsystem})
endforeach()
target_link_libraries(App PUBLIC
  TevraLogic
  Qt6::Gui Qt6::Widgets Qt6::Qml Qt6::Quick Qt6::QuickControls2 Qt6::Svg
  QCoro6::Qml)
tevra_set_warnings(App)
tevra_precompile_app_headers(App)
tevra_unity_build(App)
tevra_generated_sources_apart(App)

