list(APPEND TEVRA_SOURCES
  runner/HtmlReport.h runner/HtmlReport.cpp
  runner/JUnitReport.h runner/JUnitReport.cpp
  runner/FailureScreenshots.h runner/FailureScreenshots.cpp
  runner/RunProgress.h runner/RunProgress.cpp
  runner/RunRecording.h runner/RunRecording.cpp
  runner/RunReport.h runner/RunReport.cpp
  runner/RunResults.h runner/RunResults.cpp
  runner/ScreenshotFolder.h runner/ScreenshotFolder.cpp
  runner/SuiteRun.h runner/SuiteRun.cpp
  runner/StepRecorder.h runner/StepRecorder.cpp
  runner/TestRunner.h runner/TestRunner.cpp
)
