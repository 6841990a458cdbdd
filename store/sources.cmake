list(APPEND TEVRA_SOURCES
  store/SavedTestCases.h store/SavedTestCases.cpp
)
