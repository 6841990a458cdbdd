/*
 * Derives the telemetry paths by joining strings, each from the folder above it, so changing a
 * parent moves its children; no folder is created or checked here.
 */
#include "telemetry/TelemetryFolders.h"

#include <QStandardPaths>

namespace tevra {

QString defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString telemetryFolder(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/telemetry");
}

QString analyticsQueueFolder(const QString &dataFolder)
{
    return telemetryFolder(dataFolder) + QStringLiteral("/analytics");
}

QString crashReportsFolder(const QString &dataFolder)
{
    return telemetryFolder(dataFolder) + QStringLiteral("/crash-reports");
}

} // namespace tevra
