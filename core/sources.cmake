# The floor: nothing here includes another project folder.
list(APPEND TEVRA_SOURCES
  core/Async.h core/Async.cpp
  core/BoolSetting.h core/BoolSetting.cpp
  core/Clock.h core/Clock.cpp
  core/ErrorValue.h core/ErrorValue.cpp
  core/FileDialogs.h core/FileDialogs.cpp
  core/FlutterSdkPath.h core/FlutterSdkPath.cpp
  core/LoggingEnabled.h core/LoggingEnabled.cpp
  core/QueuedFileDialogs.h core/QueuedFileDialogs.cpp
  core/SettingsLimits.h
  core/SettingsStore.h core/SettingsStore.cpp
  core/ShowAnalyticsConsent.h core/ShowAnalyticsConsent.cpp
  core/StackTrace.h core/StackTrace.cpp
  core/SystemClock.h core/SystemClock.cpp
  core/TelemetryEnabled.h core/TelemetryEnabled.cpp
  core/VirtualClock.h core/VirtualClock.cpp
)
