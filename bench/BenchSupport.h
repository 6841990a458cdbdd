#pragma once

#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>

#include <qcoro/qcorotask.h>

#include "connection/VmServiceSession.h"
#include "app/Program.h"
#include "core/Clock.h"
#include "core/LoggingEnabled.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"

namespace tevra::bench {

inline double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// An app context with its preferences in a temporary folder, loaded, and
// test logging on; the console copy of the log goes to /dev/null, so that
// writing it costs what it costs without filling the terminal.
struct LoggingContext {
    explicit LoggingContext(std::unique_ptr<Clock> clock) : context(setUp(dir, std::move(clock)))
    {
        QCoro::waitFor(context.settingsStore().load());
        context.loggingEnabled().toggle();
        context.logStore().setConsoleWriter([this](std::string_view block) {
            std::fwrite(block.data(), 1, block.size(), devNull);
            std::fputc('\n', devNull);
        });
    }
    ~LoggingContext()
    {
        context.logStore().setConsoleWriter([](std::string_view) {});
        std::fclose(devNull);
    }

    QTemporaryDir dir;
    std::FILE *devNull = std::fopen("/dev/null", "w");
    Program context;

private:
    static std::unique_ptr<Clock> setUp(const QTemporaryDir &dir, std::unique_ptr<Clock> clock)
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        return clock;
    }
};

#ifdef TEVRA_DEMO_TARGET
// demo-target as a child process, started with `arguments`, with the
// context's VM Service session connected to it until this goes.
class ConnectedDemoTarget {
public:
    explicit ConnectedDemoTarget(Program &context, const QStringList &arguments = {})
        : m_session(context.vmServiceSession())
    {
        m_process.setProgram(QStringLiteral(TEVRA_DEMO_TARGET));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        QByteArray output;
        while (!output.contains('\n') && m_process.waitForReadyRead(10000))
            output += m_process.readAllStandardOutput();
        const QString line = QString::fromUtf8(output).trimmed();
        QCoro::waitFor(m_session.connect(line.mid(line.indexOf(QLatin1StringView("http://")))));
    }
    ~ConnectedDemoTarget()
    {
        QCoro::waitFor(m_session.disconnect());
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    VmServiceSession &session() { return m_session; }

private:
    VmServiceSession &m_session;
    QProcess m_process;
};
#endif

} // namespace tevra::bench
