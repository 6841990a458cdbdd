list(APPEND TEVRA_SOURCES
  connection/Completion.h
  connection/CommandChannel.cpp
  connection/ConnectionErrors.h connection/ConnectionErrors.cpp
  connection/DartText.h connection/DartText.cpp
  connection/JsonRpcClient.h connection/JsonRpcClient.cpp
  connection/VmServiceSession.h connection/VmServiceSession.cpp
)
