list(APPEND TEVRA_SOURCES
  connection/ConnectivityStatus.h connection/ConnectivityStatus.cpp
)
list(APPEND TEVRA_QML_FILES
  connection/ConnectionStatusIndicator.qml
)
