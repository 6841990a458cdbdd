// Adds a test case and quits at once, long before the save falls due, the
// way the app ends: the event loop returns, then the context and its
// holders go. Prints "pending" when the settings file did not yet hold the
// change as the loop returned, "written" when it did.
//   store_quit_helper <settings file> <title>

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/AppContext.h"
#include "core/SettingsStore.h"
#include "store/TestCaseStore.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString title = QString::fromLocal8Bit(argv[2]);

    tevra::AppContext context(std::make_unique<tevra::SystemClock>());
    auto &settings = context.install(std::make_unique<tevra::SettingsStore>(file));
    QCoro::waitFor(settings.load());
    auto &store = context.holder<tevra::TestCaseStore>();
    store.setDraftTitle(title);
    store.addTestCase();

    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&] {
        const QString stored = QSettings(file, QSettings::IniFormat)
                                   .value(QString::fromLatin1(tevra::prefkeys::kSavedTestCases))
                                   .toString();
        std::puts(stored.contains(title) ? "written" : "pending");
        std::fflush(stdout);
    });
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}
