list(APPEND TEVRA_SOURCES
  runner/RunProgress.h runner/RunProgress.cpp
  runner/RunRecording.h runner/RunRecording.cpp
  runner/TestRunner.h runner/TestRunner.cpp
)
