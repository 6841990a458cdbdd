list(APPEND TEVRA_SOURCES
  store/SavedTestCases.h store/SavedTestCases.cpp
  store/SyncedListModel.h
  store/TestCaseModels.h store/TestCaseModels.cpp
  store/TestCaseStore.h store/TestCaseStore.cpp
  store/TestCaseFiles.h store/TestCaseFiles.cpp
)
