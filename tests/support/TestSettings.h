#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include <functional>

#include "app/Program.h"
#include "core/QueuedFileDialogs.h"
#include "core/VirtualClock.h"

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

// The application's objects on virtual time, as every test that needs them
// uses, wired as in the app (reports shown as sheets and passed on to
// telemetry), with file dialogs the test answers (queuedDialogs());
// `configure` picks variants before anything is built.
inline std::unique_ptr<Program> makeTestProgram(const std::function<void(ProgramOptions &)> &configure = {})
{
    ProgramOptions options;
    options.clock = std::make_unique<VirtualClock>();
    options.fileDialogs = std::make_unique<QueuedFileDialogs>();
    if (configure)
        configure(options);
    return std::make_unique<Program>(std::move(options));
}

// The dialogs of a program made by makeTestProgram.
inline QueuedFileDialogs &queuedDialogs(const Program &program)
{
    return static_cast<QueuedFileDialogs &>(program.fileDialogs());
}

} // namespace tevra::testing
