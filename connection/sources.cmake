list(APPEND TEVRA_SOURCES
  connection/AuthCode.h connection/AuthCode.cpp
  connection/Completion.h
  connection/CommandChannel.cpp
  connection/CommandError.h connection/CommandError.cpp
  connection/ConnectionController.h connection/ConnectionController.cpp
  connection/ConnectionErrors.h connection/ConnectionErrors.cpp
  connection/ConnectionHolders.h connection/ConnectionHolders.cpp
  connection/ConnectivityStatus.h connection/ConnectivityStatus.cpp
  connection/DartText.h connection/DartText.cpp
  connection/DeviceList.h connection/DeviceList.cpp
  connection/SelectedDevice.h connection/SelectedDevice.cpp
  connection/FlutterToolDriver.h connection/FlutterToolDriver.cpp
  connection/JsonRpcClient.h connection/JsonRpcClient.cpp
  connection/OutputLines.h connection/OutputLines.cpp
  connection/ToolOutput.h connection/ToolOutput.cpp
  connection/SessionError.h connection/SessionError.cpp
  connection/VmServiceSession.h connection/VmServiceSession.cpp
  connection/InspectorAnswers.h connection/InspectorAnswers.cpp
  connection/WidgetInspector.h connection/WidgetInspector.cpp
  connection/WidgetPicking.h connection/WidgetPicking.cpp
  connection/AppScreenshots.h connection/AppScreenshots.cpp
)
