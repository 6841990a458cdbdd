# Builds TevraLogic, the shared library of the logic layers (core to runner),
# from TEVRA_LOGIC_SOURCES. It links Qt Core, Network and WebSockets and
# nothing of Qt Gui, Qml or Quick: the link keeps the views out of it.
configure_file(${PROJECT_SOURCE_DIR}/app/BuildInfo.h.in
               ${PROJECT_BINARY_DIR}/generated/BuildInfo.h @ONLY)

add_library(TevraLogic SHARED ${TEVRA_LOGIC_SOURCES})
set_target_properties(TevraLogic PROPERTIES DEFINE_SYMBOL "")
target_include_directories(TevraLogic PUBLIC
  ${PROJECT_SOURCE_DIR}
  ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(TevraLogic PUBLIC
  Qt6::Core Qt6::Network Qt6::WebSockets
  QCoro6::Core QCoro6::Network QCoro6::WebSockets
  nlohmann_json::nlohmann_json)
# Nothing may be left for a later library to provide.
target_link_options(TevraLogic PRIVATE LINKER:--no-undefined)
tevra_set_warnings(TevraLogic)
tevra_precompile_logic_headers(TevraLogic)
tevra_unity_build(TevraLogic)
tevra_generated_sources_apart(TevraLogic)
