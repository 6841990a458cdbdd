list(APPEND TEVRA_SOURCES
  telemetry/update/Appcast.h telemetry/update/Appcast.cpp
  telemetry/update/FeedDownload.h telemetry/update/FeedDownload.cpp
  telemetry/update/SparkleVersion.h telemetry/update/SparkleVersion.cpp
  telemetry/update/UpdateChoice.h telemetry/update/UpdateChoice.cpp
  telemetry/update/UpdateComponent.h telemetry/update/UpdateComponent.cpp
)

