list(APPEND TEVRA_SOURCES
  runner/HtmlReport.h runner/HtmlReport.cpp
  runner/JUnitReport.h runner/JUnitReport.cpp
  runner/RunProgress.h runner/RunProgress.cpp
  runner/RunRecording.h runner/RunRecording.cpp
  runner/RunReport.h runner/RunReport.cpp
  runner/TestRunner.h runner/TestRunner.cpp
)
