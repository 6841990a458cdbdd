/*
 * Tests which service options ServiceCore accepts. configured() supplies a complete record, most
 * table rows change one field of it, and failureOf() runs the start-up coroutine to its end and
 * returns the error message, empty on success. Message, isInitialized() and isConfigured() are
 * judged together, because starting with no options at all succeeds and yet leaves the core
 * unconfigured.
 */
#include <QTest>

#include <qcoro/qcorotask.h>

#include "BuildInfo.h"
#include "telemetry/ServiceCore.h"

using tevra::ServiceCore;
using tevra::ServiceOptions;
using tevra::ServiceOptionsError;

Q_DECLARE_METATYPE(ServiceOptions)

namespace {

// Builds a new record on each call, so a caller may change its own. The API key text is also what
// the table test searches for in error messages, so change both together.
ServiceOptions configured()
{
    return ServiceOptions{
        .apiKey = QStringLiteral("key-from-the-build"),
        .appId = QStringLiteral("1:1234567890:ios:0a1b2c3d4e5f"),
        .messagingSenderId = QStringLiteral("1234567890"),
        .projectId = QStringLiteral("tevratests"),
        .storageBucket = QStringLiteral("tevratests.appspot.com"),
        .bundleId = QStringLiteral("com.tevratests.TevraTests"),
    };
}

// What the awaited task threw, if anything. QCoro::waitFor() alone would
// wait for ever on a task that throws.
QString failureOf(QCoro::Task<> task)
{
    QString message;
    // The coroutine reaches message and task through the lambda object, which lives to the end of
    // this statement. That is long enough because waitFor() blocks until the task is done; keeping
    // the task to await it later would leave it with dangling references.
    QCoro::waitFor([&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (const ServiceOptionsError &error) {
            message = QString::fromStdString(error.what());
        }
    }());
    return message;
}

} // namespace

class ServiceCoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initializeAppChecksTheOptions_data()
    {
        QTest::addColumn<ServiceOptions>("options");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("error"); // empty: succeeds

        const QString badForm = QStringLiteral(
            "The telemetry service options' application id is not of the form 1:<project number>:<platform>:<hex digits>");
        // Applies one change to a fresh complete record, so a failing row points at a single
        // field.
        auto with = [](auto change) {
            ServiceOptions options = configured();
            change(options);
            return options;
        };

        QTest::newRow("complete") << configured() << true << QString();
        // Another platform and upper-case hex digits have to pass as well.
        QTest::newRow("android app id") << with([](auto &o) { o.appId = "1:987:android:ABCDEF01"; }) << true << QString();
        QTest::newRow("nothing set: telemetry not configured") << ServiceOptions{} << false << QString();
        ServiceOptions bundleOnly;
        bundleOnly.bundleId = QStringLiteral("com.tevratests.TevraTests");
        // The bundle id does not count as a service setting, so alone it is no error. An API key
        // alone, further down, is half a configuration and fails.
        QTest::newRow("only the bundle id: not configured") << bundleOnly << false << QString();
        QTest::newRow("no app id") << with([](auto &o) { o.appId.clear(); }) << false
                                   << "The telemetry service options have no application id";
        QTest::newRow("no project id") << with([](auto &o) { o.projectId.clear(); }) << false
                                       << "The telemetry service options have no project id";
        ServiceOptions keyOnly;
        keyOnly.apiKey = QStringLiteral("k");
        // The project id is missing here too; the message names the application id, so that one is
        // checked first.
        QTest::newRow("only an API key") << keyOnly << false
                                         << "The telemetry service options have no application id";
        // This row and the next three each break the form in another place: no colons at all,
        // three parts instead of four, a tail of xyz that is not hex, and 12a as the project
        // number.
        QTest::newRow("app id is a project id") << with([](auto &o) { o.appId = "tevratests"; }) << false << badForm;
        QTest::newRow("app id without platform") << with([](auto &o) { o.appId = "1:123:0a1b"; }) << false << badForm;
        QTest::newRow("app id with non-hex tail") << with([](auto &o) { o.appId = "1:123:web:xyz"; }) << false << badForm;
        QTest::newRow("app id with letters in the number")
            << with([](auto &o) { o.appId = "1:12a:ios:0a"; }) << false << badForm;
    }

    void initializeAppChecksTheOptions()
    {
        QFETCH(ServiceOptions, options);
        // Hides the function configured() for the rest of this method.
        QFETCH(bool, configured);
        QFETCH(QString, error);

        ServiceCore core;
        const QString thrown = failureOf(core.initializeApp(options));
        QCOMPARE(thrown, error);
        // A core without configuration still counts as initialised; one that refused its options
        // does not.
        QCOMPARE(core.isInitialized(), error.isEmpty());
        QCOMPARE(core.isConfigured(), configured);
        // The message is shown and logged: it must not carry the API key.
        QVERIFY(!thrown.contains(QLatin1StringView("key-from-the-build")));
    }

    void initializesOncePerRun()
    {
        ServiceCore core;
        QCOMPARE(failureOf(core.initializeApp(configured())), QString());
        // Repeating the same options is accepted quietly. An empty record counts as other options,
        // and after that refusal the first set is still in force.
        QCOMPARE(failureOf(core.initializeApp(configured())), QString());
        QCOMPARE(failureOf(core.initializeApp(ServiceOptions{})),
                 QStringLiteral("The telemetry services are already initialised with other options"));
        QCOMPARE(core.options(), configured());
    }

    void buildSettingsFillTheRecord()
    {
        // Compares with the build constants instead of fixed texts, so the test suits any build,
        // with or without telemetry settings. The start at the end does set a condition: a build
        // that fills in only some of the required ids fails here.
        const ServiceOptions options = ServiceOptions::fromBuildSettings();
        QCOMPARE(options.appId, QString::fromUtf8(tevra::build::kFirebaseAppId));
        QCOMPARE(options.projectId, QString::fromUtf8(tevra::build::kFirebaseProjectId));
        QCOMPARE(options.apiKey, QString::fromUtf8(tevra::build::kFirebaseApiKey));
        QCOMPARE(options.messagingSenderId, QString::fromUtf8(tevra::build::kFirebaseMessagingSenderId));
        QCOMPARE(options.storageBucket, QString::fromUtf8(tevra::build::kFirebaseStorageBucket));
        QCOMPARE(options.bundleId, QString::fromUtf8(tevra::build::kBundleId));
        // Whatever the build configures must start.
        ServiceCore core;
        QCOMPARE(failureOf(core.initializeApp(options)), QString());
    }
};

QTEST_GUILESS_MAIN(ServiceCoreTest)
#include "tst_servicecore.moc"
