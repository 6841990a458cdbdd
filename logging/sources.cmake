list(APPEND TEVRA_SOURCES
  logging/LogEntry.h logging/LogEntry.cpp
  logging/ConsoleBlock.h logging/ConsoleBlock.cpp
  logging/LogHistoryModel.h logging/LogHistoryModel.cpp
  logging/LogStore.h logging/LogStore.cpp
)
