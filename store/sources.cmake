list(APPEND TEVRA_SOURCES
  store/SavedTestCases.h store/SavedTestCases.cpp
  store/SyncedListModel.h
  store/StepListModel.h store/StepListModel.cpp
  store/TestCaseListModel.h store/TestCaseListModel.cpp
  store/TestCaseStore.h store/TestCaseStore.cpp
  store/TestCaseFiles.h store/TestCaseFiles.cpp
)
