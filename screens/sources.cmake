list(APPEND TEVRA_SOURCES
  screens/NotificationSheets.h screens/NotificationSheets.cpp
  screens/TestProgress.h screens/TestProgress.cpp
  screens/SuccessWatcher.h screens/SuccessWatcher.cpp
  screens/RunSucceeded.h screens/RunSucceeded.cpp
  screens/ReportSheets.h screens/ReportSheets.cpp
  screens/TestCaseTransfer.h screens/TestCaseTransfer.cpp
  screens/ChosenCreationMethod.h screens/ChosenCreationMethod.cpp
  screens/TestCaseActions.h screens/TestCaseActions.cpp
  screens/StepEditor.h screens/StepEditor.cpp
  screens/TestCaseDetails.h screens/TestCaseDetails.cpp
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
  screens/PageButton.qml
  screens/IconButton.qml
  screens/InfoChip.qml
  screens/MenuEntry.qml
  screens/EmptyState.qml
  screens/DialogFrame.qml
  screens/FormLabel.qml
  screens/FormTextField.qml
  screens/TestCaseListPage.qml
  screens/TestCaseCard.qml
  screens/TestCaseDialog.qml
  screens/TestCaseSelectionPage.qml
  screens/CreationMethodCard.qml
  screens/TestCaseDetailsPage.qml
  screens/StepRow.qml
  screens/StepEditorDialog.qml
  screens/ChoiceSelector.qml
  screens/EditorField.qml
  screens/CoordinateRow.qml
)
