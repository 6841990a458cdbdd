list(APPEND TEVRA_SOURCES
  runner/RunSucceeded.h runner/RunSucceeded.cpp
  runner/RunProgress.h runner/RunProgress.cpp
  runner/TestRunner.h runner/TestRunner.cpp
)
