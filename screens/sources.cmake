list(APPEND TEVRA_SOURCES
  screens/NotificationSheets.h screens/NotificationSheets.cpp
  screens/TestProgress.h screens/TestProgress.cpp
  screens/SuccessWatcher.h screens/SuccessWatcher.cpp
)
list(APPEND TEVRA_QML_FILES
  screens/SheetButton.qml
  screens/NotificationSheetLayout.qml
  screens/BottomNotificationSheet.qml
  screens/ErrorNotificationSheet.qml
  screens/ProgressSheet.qml
  screens/RunningTestsSheet.qml
  screens/TestProgressBar.qml
  screens/SuccessSheet.qml
)
