list(APPEND TEVRA_SOURCES
  screens/NotificationSheets.h screens/NotificationSheets.cpp
)
list(APPEND TEVRA_QML_FILES
)
