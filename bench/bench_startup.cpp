// Start-up cost of the application as a user meets it: the time from the
// process's start to the window's first frame, and the resident memory once
// the shell is on screen. Runs the real start-up sequence on the real clock
// (logo 2 s, splash until its scene completes, 1 s), headless.
//
//   QT_QPA_PLATFORM=offscreen ./bench/bench_startup

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

#include "app/AppRuntime.h"
#include "app/Startup.h"
#include "app/Program.h"
#include "ProgramRun.h"
#include "ui/shell/RootNavigator.h"

namespace {

// Milliseconds since this process started, from the kernel's record.
double millisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    // Field 22 (start time in clock ticks) follows the command name in parentheses.
    const QByteArray statText = stat.readAll();
    const QList<QByteArray> fields = statText.mid(statText.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double uptimeSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return (uptimeSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    tevra::bench::ProgramRun program(application);
    tevra::Program &context = *program.context;
    tevra::AppRuntime &runtime = *program.runtime;
    if (!runtime.load())
        return 1;
    QQuickWindow *window = runtime.window();
    double firstFrame = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (firstFrame < 0)
            firstFrame = millisecondsSinceProcessStart();
    });
    context.appStartup().start();

    tevra::RootNavigator &navigator = context.rootNavigator();
    int exitCode = 0;
    QObject::connect(&navigator, &tevra::RootNavigator::locationChanged, &application, [&] {
        if (navigator.rootPage() != QLatin1StringView("shell"))
            return;
        // Let the shell draw and settle before reading the memory.
        QTimer::singleShot(1500, &application, [&] {
            std::printf("first frame after process start: %.1f ms (target 300 ms)\n", firstFrame);
            std::printf("resident memory with the shell shown: %.1f MB (target 100 MB)\n", residentMegabytes());
            application.quit();
        });
    });
    QTimer::singleShot(20000, &application, [&] {
        std::fprintf(stderr, "the shell did not appear within 20 s\n");
        exitCode = 1;
        application.quit();
    });
    application.exec();
    return exitCode;
}
