#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include "app/AppRuntime.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "telemetry/TelemetryService.h"
#include "telemetry/TelemetrySettings.h"
#include "ui/sheets/ReportSheets.h"

namespace tevra::testing {

// Points the preferences store and the app's data folders at a fresh
// temporary folder for the life of the object, so a test works on real
// files that nobody else sees.
class TemporarySettings {
public:
    TemporarySettings() : m_oldHome(qgetenv("HOME"))
    {
        // Test mode keeps data under $HOME/.qttest; a home of our own keeps
        // one test's files away from the next.
        qputenv("HOME", m_dir.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    ~TemporarySettings() { qputenv("HOME", m_oldHome); }
    TemporarySettings(const TemporarySettings &) = delete;
    TemporarySettings &operator=(const TemporarySettings &) = delete;

    QString path() const { return m_dir.path(); }
    QString dataFolder() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("TevraTests/TevraTests.conf")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

// An app context on virtual time, as every test that needs holders uses,
// with the logic parts' reports followed as in the app: shown as sheets
// and passed on to telemetry.
inline std::unique_ptr<AppContext> makeTestContext()
{
    auto context = std::make_unique<AppContext>(std::make_unique<VirtualClock>());
    followReports(*context);
    return context;
}

} // namespace tevra::testing
