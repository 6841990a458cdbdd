list(APPEND TEVRA_SOURCES
  logging/ErrorValue.h logging/ErrorValue.cpp
  logging/StackTrace.h logging/StackTrace.cpp
  logging/LogEntry.h logging/LogEntry.cpp
  logging/ConsoleBlock.h logging/ConsoleBlock.cpp
  logging/LogHistoryModel.h logging/LogHistoryModel.cpp
  logging/LogStore.h logging/LogStore.cpp
  logging/LogsScreen.h logging/LogsScreen.cpp
)
list(APPEND TEVRA_QML_FILES
  logging/LogsPage.qml
  logging/LogRow.qml
)
