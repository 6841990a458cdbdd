# Every page, sheet and control, each page's QML beside its C++ backend.
list(APPEND TEVRA_SOURCES
  ui/shell/ConnectionIndicator.h ui/shell/ConnectionIndicator.cpp
  ui/shell/NavItemList.h ui/shell/NavItemList.cpp
  ui/shell/Navigation.h ui/shell/Navigation.cpp
  ui/shell/RootNavigator.h ui/shell/RootNavigator.cpp
  ui/shell/ScheduledNavigation.h ui/shell/ScheduledNavigation.cpp
  ui/shell/SheetStack.h ui/shell/SheetStack.cpp
  ui/shell/SideNavOptionList.h ui/shell/SideNavOptionList.cpp
  ui/controls/AnimationController.h ui/controls/AnimationController.cpp
  ui/controls/AnimationRuntime.h ui/controls/AnimationRuntime.cpp
  ui/controls/Animations.h ui/controls/Animations.cpp
  ui/controls/AppVersionInfo.h ui/controls/AppVersionInfo.cpp
  ui/controls/Appearance.h ui/controls/Appearance.cpp
  ui/controls/ChoiceList.h
  ui/controls/ClockAnimationDriver.h ui/controls/ClockAnimationDriver.cpp
  ui/controls/Icons.h ui/controls/Icons.cpp
  ui/controls/NativeFileDialogs.h ui/controls/NativeFileDialogs.cpp
  ui/controls/QmlBackends.h ui/controls/QmlBackends.cpp
  ui/controls/TintedIconProvider.h ui/controls/TintedIconProvider.cpp
  ui/sheets/AboutConsent.h ui/sheets/AboutConsent.cpp
  ui/sheets/DocumentationLinks.h ui/sheets/DocumentationLinks.cpp
  ui/sheets/NotificationSheets.h ui/sheets/NotificationSheets.cpp
  ui/sheets/ProgressOverlayState.h ui/sheets/ProgressOverlayState.cpp
  ui/sheets/ReportSheets.h ui/sheets/ReportSheets.cpp
  ui/sheets/RunReportSheets.h ui/sheets/RunReportSheets.cpp
  ui/sheets/RunningTestsProgress.h ui/sheets/RunningTestsProgress.cpp
  ui/sheets/SuccessWatcher.h ui/sheets/SuccessWatcher.cpp
  ui/sheets/UpdateOffer.h ui/sheets/UpdateOffer.cpp
  ui/sheets/UsageDataConsent.h ui/sheets/UsageDataConsent.cpp
  ui/testcases/ChosenCreationMethod.h ui/testcases/ChosenCreationMethod.cpp
  ui/testcases/RunSucceeded.h ui/testcases/RunSucceeded.cpp
  ui/testcases/TestCaseActions.h ui/testcases/TestCaseActions.cpp
  ui/testcases/TestCaseForm.h ui/testcases/TestCaseForm.cpp
  ui/testcases/TestCaseListScreen.h ui/testcases/TestCaseListScreen.cpp
  ui/testcases/TestCaseTransfer.h ui/testcases/TestCaseTransfer.cpp
  ui/testcases/TestProgress.h ui/testcases/TestProgress.cpp
  ui/details/RecordChoiceList.h ui/details/RecordChoiceList.cpp
  ui/details/RecordingPanel.h ui/details/RecordingPanel.cpp
  ui/details/StepEditor.h ui/details/StepEditor.cpp
  ui/details/StepFieldPicker.h ui/details/StepFieldPicker.cpp
  ui/details/StepFormFields.h ui/details/StepFormFields.cpp
  ui/details/TapLocationMemory.h
  ui/details/StepResultRows.h ui/details/StepResultRows.cpp
  ui/details/TestCaseDetails.h ui/details/TestCaseDetails.cpp
  ui/details/WidgetBrowser.h ui/details/WidgetBrowser.cpp
  ui/details/WidgetPickSheet.h ui/details/WidgetPickSheet.cpp
  ui/settings/SettingsScreen.h ui/settings/SettingsScreen.cpp
  ui/logs/LogsScreen.h ui/logs/LogsScreen.cpp
  ui/logs/VisibleLogEntries.h ui/logs/VisibleLogEntries.cpp
)
list(APPEND TEVRA_QML_FILES
  ui/shell/BottomBar.qml
  ui/shell/ConnectionStatusIndicator.qml
  ui/shell/LogoLayout.qml
  ui/shell/LogoScreen.qml
  ui/shell/Main.qml
  ui/shell/NavIconButton.qml
  ui/shell/NotFoundPage.qml
  ui/shell/SheetHost.qml
  ui/shell/SheetPopup.qml
  ui/shell/ShellLayout.qml
  ui/shell/SideNavBar.qml
  ui/shell/SplashScreen.qml
  ui/shell/TopBar.qml
  ui/shell/VersionLabel.qml
  ui/controls/AnimationView.qml
  ui/controls/AppButton.qml
  ui/controls/AppCheckBox.qml
  ui/controls/AppSwitch.qml
  ui/controls/ChoiceSelector.qml
  ui/controls/DialogFrame.qml
  ui/controls/EditorField.qml
  ui/controls/EmptyState.qml
  ui/controls/EntranceAnimation.qml
  ui/controls/FormLabel.qml
  ui/controls/FormTextField.qml
  ui/controls/IconButton.qml
  ui/controls/InfoChip.qml
  ui/controls/MenuEntry.qml
  ui/controls/MorvikMark.qml
  ui/controls/SparkleStar.qml
  ui/controls/TevraMark.qml
  ui/controls/Theme.qml
  ui/controls/TintedIcon.qml
  ui/sheets/ScreenshotSheet.qml
  ui/sheets/AboutSheet.qml
  ui/sheets/BottomNotificationSheet.qml
  ui/sheets/ConsentSheet.qml
  ui/sheets/ErrorNotificationSheet.qml
  ui/sheets/ImportExportProgressSheet.qml
  ui/sheets/NotificationSheetLayout.qml
  ui/sheets/ProgressSheet.qml
  ui/sheets/RunningTestsSheet.qml
  ui/sheets/SuccessSheet.qml
  ui/sheets/TestCaseFileShape.qml
  ui/sheets/UpdateOfferSheet.qml
  ui/testcases/CreationMethodCard.qml
  ui/testcases/TestCaseCard.qml
  ui/testcases/TestCaseDialog.qml
  ui/testcases/TestCaseListPage.qml
  ui/testcases/TestCaseSelectionPage.qml
  ui/testcases/TestProgressBar.qml
  ui/details/BrowseWidgetsDialog.qml
  ui/details/PickButtons.qml
  ui/details/PickFromAppSheet.qml
  ui/details/RecordingPanelView.qml
  ui/details/StepEditorDialog.qml
  ui/details/StepRow.qml
  ui/details/TestCaseDetailsPage.qml
  ui/settings/SettingsPage.qml
  ui/logs/LogRow.qml
  ui/logs/LogsPage.qml
)
set_source_files_properties(ui/controls/Theme.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
