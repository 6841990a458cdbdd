list(APPEND TEVRA_SOURCES
  telemetry/AnalyticsClient.h telemetry/AnalyticsClient.cpp
  telemetry/CrashReport.h telemetry/CrashReport.cpp
  telemetry/CrashReporter.h telemetry/CrashReporter.cpp
  telemetry/FatalSignalHandler.h telemetry/FatalSignalHandler.cpp
  telemetry/MeasurementProtocol.h telemetry/MeasurementProtocol.cpp
  telemetry/RandomId.h telemetry/RandomId.cpp
  telemetry/RawCrashReport.h telemetry/RawCrashReport.cpp
  telemetry/RetryPolicy.h telemetry/RetryPolicy.cpp
  telemetry/ServiceCore.h telemetry/ServiceCore.cpp
  telemetry/ServiceOptions.h telemetry/ServiceOptions.cpp
  telemetry/StackFrames.h telemetry/StackFrames.cpp
  telemetry/TelemetryFolders.h telemetry/TelemetryFolders.cpp
  telemetry/TelemetryLog.h telemetry/TelemetryLog.cpp
  telemetry/TelemetryQueue.h telemetry/TelemetryQueue.cpp
  telemetry/TelemetryRedaction.h telemetry/TelemetryRedaction.cpp
  telemetry/TelemetryUploader.h telemetry/TelemetryUploader.cpp
)

# Following the log and the telemetry choice into the clients above.
list(APPEND TEVRA_SOURCES telemetry/TelemetryService.h telemetry/TelemetryService.cpp
  telemetry/TelemetrySettings.h telemetry/TelemetrySettings.cpp)
include(telemetry/update/sources.cmake)
list(APPEND TEVRA_SOURCES telemetry/AutoUpdater.h telemetry/AutoUpdater.cpp)
