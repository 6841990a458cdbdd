list(APPEND TEVRA_SOURCES
  runner/RunProgress.h runner/RunProgress.cpp
  runner/TestRunner.h runner/TestRunner.cpp
)
