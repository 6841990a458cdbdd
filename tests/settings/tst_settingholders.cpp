/*
 * Checks that a program's settings holders start from their defaults, take changes and hand stored
 * values on to the next start. The tests build a program on a temporary settings location, load
 * its store, then drive the holders and read them back. The location object is declared before the
 * program, so it is in place first and goes away last. Persisted changes are QCoro tasks that must
 * be waited for before the file can be relied on, while the logging toggle takes effect at once.
 */
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/FlutterSdkPath.h"
#include "core/LoggingEnabled.h"
#include "core/SettingsStore.h"
#include "core/ShowAnalyticsConsent.h"
#include "core/TelemetryEnabled.h"
#include "support/TestSettings.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"

using namespace tevra;

namespace {

// Loads the store before handing the program out, because the holders take their stored values
// from it and a read from an unloaded store throws.
std::unique_ptr<Program> startedContext()
{
    auto context = testing::makeTestProgram();
    QCoro::waitFor(context->settingsStore().load());
    return context;
}

} // namespace

class SettingHoldersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFreshInstallationStartsFromTheDefaults()
    {
        testing::TemporarySettings settings;
        auto context = startedContext();
        QCOMPARE(context->telemetryEnabled().value(), false);
        QCOMPARE(context->showAnalyticsConsent().value(), true);
        QCOMPARE(context->flutterSdkPath().value(), std::nullopt);
        // An unset path is nullopt as a value but an empty string in the field.
        QCOMPARE(context->flutterSdkPath().fieldText(), QString());
        QCOMPARE(context->loggingEnabled().value(), false);
    }

    void choicesSurviveARestartButTestLoggingDoesNot()
    {
        testing::TemporarySettings settings;
        {
            auto context = startedContext();
            QCoro::waitFor(context->flutterSdkPath().set(QStringLiteral("/home/dev/flutter")));
            QCoro::waitFor(context->telemetryEnabled().set(true));
            QCoro::waitFor(context->showAnalyticsConsent().disable());
            context->loggingEnabled().toggle();
            QCOMPARE(context->loggingEnabled().value(), true);
        }
        // The first program was destroyed at the closing brace above, so what is read here comes
        // from storage and not from live objects.
        auto restarted = startedContext();
        QCOMPARE(restarted->flutterSdkPath().value(), QStringLiteral("/home/dev/flutter"));
        QCOMPARE(restarted->flutterSdkPath().fieldText(), QStringLiteral("/home/dev/flutter"));
        QCOMPARE(restarted->telemetryEnabled().value(), true);
        QCOMPARE(restarted->showAnalyticsConsent().value(), false);
        QCOMPARE(restarted->loggingEnabled().value(), false);
    }

    void aChosenSdkPathShowsAtOnceInTheField()
    {
        testing::TemporarySettings settings;
        auto context = startedContext();
        auto &path = context->flutterSdkPath();
        path.setFieldText(QStringLiteral("/typed/but/not/saved"));
        // Keeping the task instead of waiting for it leaves the write pending, so the checks below
        // show the new path replacing the typed text before it is persisted.
        auto write = context->flutterSdkPath().set(QStringLiteral("/opt/flutter"));
        // Before the write has been persisted.
        QVERIFY(!write.isReady());
        QCOMPARE(context->flutterSdkPath().valueOrEmpty(), QStringLiteral("/opt/flutter"));
        QCOMPARE(path.fieldText(), QStringLiteral("/opt/flutter"));
        QCoro::waitFor(std::move(write));
    }

    void switchingTelemetryOnStoresItAndSwitchesCollectionBeforeShowingIt()
    {
        testing::TemporarySettings settings;
        auto context = startedContext();
        auto &telemetry = context->telemetryEnabled();
        auto &store = context->settingsStore();
        auto &crash = context->crashReporter();
        auto &analytics = context->analyticsClient();

        // A failed check inside the lambda returns from the lambda alone. The flag is set last, so
        // it stays false both when the signal is missing and when a check fails.
        bool checkedAtChange = false;
        connect(&telemetry, &TelemetryEnabled::valueChanged, this, [&](bool value) {
            QVERIFY(value);
            QCOMPARE(store.getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)), true);
            QVERIFY(crash.isCollectionEnabled());
            QVERIFY(analytics.isCollectionEnabled());
            checkedAtChange = true;
        });
        QCoro::waitFor(telemetry.set(true));
        QVERIFY(checkedAtChange);
    }

    void turningLoggingOnAndOffNotifiesEachTime()
    {
        testing::TemporarySettings settings;
        auto context = startedContext();
        auto &logging = context->loggingEnabled();
        QSignalSpy changes(&logging, &LoggingEnabled::valueChanged);
        logging.toggle();
        logging.toggle();
        QCOMPARE(changes.count(), 2);
        QCOMPARE(logging.value(), false);
    }
};

QTEST_MAIN(SettingHoldersTest)
#include "tst_settingholders.moc"
