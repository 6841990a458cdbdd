#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/SettingHolders.h"
#include "core/SettingsStore.h"
#include "support/TestSettings.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"

using namespace tevra;

namespace {

std::unique_ptr<AppContext> startedContext()
{
    auto context = testing::makeTestContext();
    QCoro::waitFor(context->holder<SettingsStore>().load());
    return context;
}

} // namespace

class SettingHoldersTest : public QObject {
    Q_OBJECT
private slots:
    void aFreshInstallationStartsFromTheDefaults()
    {
        testing::TemporarySettings settings;
        auto context = startedContext();
        QCOMPARE(context->holder<TelemetryEnabled>().value(), false);
        QCOMPARE(context->holder<ShowAnalyticsConsent>().value(), true);
        QCOMPARE(context->holder<FlutterSdkPath>().value(), std::nullopt);
        QCOMPARE(context->holder<FlutterSdkPathField>().text(), QString());
        QCOMPARE(context->holder<LoggingEnabled>().value(), false);
        QCOMPARE(context->holder<SettingsLimits>().maxTestCases(), 10);
        QCOMPARE(context->holder<SettingsLimits>().maxStepsPerTestCase(), 20);
    }

    void choicesSurviveARestartButTestLoggingDoesNot()
    {
        testing::TemporarySettings settings;
        {
            auto context = startedContext();
            QCoro::waitFor(context->holder<FlutterSdkPath>().set(QStringLiteral("/home/dev/flutter")));
            QCoro::waitFor(context->holder<TelemetryEnabled>().set(true));
            QCoro::waitFor(context->holder<ShowAnalyticsConsent>().disable());
            context->holder<LoggingEnabled>().toggle();
            QCOMPARE(context->holder<LoggingEnabled>().value(), true);
        }
        auto restarted = startedContext();
        QCOMPARE(restarted->holder<FlutterSdkPath>().value(), QStringLiteral("/home/dev/flutter"));
        QCOMPARE(restarted->holder<FlutterSdkPathField>().text(), QStringLiteral("/home/dev/flutter"));
        QCOMPARE(restarted->holder<TelemetryEnabled>().value(), true);
        QCOMPARE(restarted->holder<ShowAnalyticsConsent>().value(), false);
        QCOMPARE(restarted->holder<LoggingEnabled>().value(), false);
    }

    void aChosenSdkPathShowsAtOnceInTheField()
    {
        testing::TemporarySettings settings;
        auto context = startedContext();
        auto &field = context->holder<FlutterSdkPathField>();
        field.setText(QStringLiteral("/typed/but/not/saved"));
        auto write = context->holder<FlutterSdkPath>().set(QStringLiteral("/opt/flutter"));
        // Before the write has been persisted.
        QVERIFY(!write.isReady());
        QCOMPARE(context->holder<FlutterSdkPath>().valueOrEmpty(), QStringLiteral("/opt/flutter"));
        QCOMPARE(field.text(), QStringLiteral("/opt/flutter"));
        QCoro::waitFor(std::move(write));
    }

    void switchingTelemetryOnStoresItAndSwitchesCollectionBeforeShowingIt()
    {
        testing::TemporarySettings settings;
        auto context = startedContext();
        auto &telemetry = context->holder<TelemetryEnabled>();
        auto &store = context->holder<SettingsStore>();
        auto &crash = context->holder<CrashReporter>();
        auto &analytics = context->holder<AnalyticsClient>();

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
        auto &logging = context->holder<LoggingEnabled>();
        QSignalSpy changes(&logging, &LoggingEnabled::valueChanged);
        logging.toggle();
        logging.toggle();
        QCOMPARE(changes.count(), 2);
        QCOMPARE(logging.value(), false);
    }
};

QTEST_MAIN(SettingHoldersTest)
#include "tst_settingholders.moc"
