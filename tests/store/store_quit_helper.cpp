// Ends the way the app can end right after the store changed, so that the
// store test can read the settings file the process leaves behind.
//
//   store_quit_helper <settings file> quit <title>
//     Adds a test case, lets it be written, marks it passed (a run's status
//     change, which waits for the save delay) and quits at once: the event
//     loop returns, then the store and what it uses go. Prints "pending"
//     when the file did not yet hold the status as the loop returned,
//     "written" when it did.
//   store_quit_helper <settings file> kill <operation>
//     Selects the first stored test case, does one of the user's operations
//     (tests/store/UserOperations.h) and is killed with SIGKILL 50 ms after
//     the operation returned, as a crash or a power cut would end it.

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/Clock.h"
#include "core/LoggingEnabled.h"
#include "core/SystemClock.h"
#include "core/TelemetryEnabled.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "store/TestCaseStore.h"
#include "UserOperations.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 4)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString argument = QString::fromLocal8Bit(argv[3]);

    // The parts the store uses, as the application builds them.
    tevra::SystemClock clock;
    tevra::SettingsStore settings(file);
    tevra::LoggingEnabled logging;
    tevra::TelemetryEnabled telemetry(settings);
    tevra::LogStore log(logging, telemetry);
    tevra::TestCaseStore store(settings, log, clock);
    QCoro::waitFor(settings.load());

    if (mode == QLatin1StringView("kill")) {
        store.selectTestCase(store.testCases().constFirst());
        tevra::testing::applyUserOperation(store, argument);
        QTimer::singleShot(50, &application, [] { std::raise(SIGKILL); });
        return application.exec();
    }
    if (mode != QLatin1StringView("quit"))
        return 2;

    store.addTestCase(argument, QString());
    QCoreApplication::processEvents();
    store.setTestCaseStatus(store.testCases().constLast().testCaseId(), tevra::TevraTestCaseStatus::success);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&] {
        const QString stored = QSettings(file, QSettings::IniFormat)
                                   .value(QString::fromLatin1(tevra::prefkeys::kSavedTestCases))
                                   .toString();
        std::puts(stored.contains(QLatin1StringView("success")) ? "written" : "pending");
        std::fflush(stdout);
    });
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}
