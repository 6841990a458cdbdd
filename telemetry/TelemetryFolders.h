#pragma once

#include <QString>

namespace tevra {

// Where the telemetry clients keep what waits to be sent, under the app's
// data folder (QStandardPaths::AppDataLocation unless a test says otherwise):
//   <data>/telemetry/app_instance_id
//   <data>/telemetry/analytics/      queued analytics events
//   <data>/telemetry/crash-reports/  queued reports and raw fatal-signal reports
QString defaultDataFolder();
QString telemetryFolder(const QString &dataFolder);
QString analyticsQueueFolder(const QString &dataFolder);
QString crashReportsFolder(const QString &dataFolder);

} // namespace tevra
