#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "connection/AppScreenshots.h"
#include "runner/FailureScreenshots.h"
#include "runner/RunResults.h"
#include "runner/ScreenshotFolder.h"
#include "runner/SuiteRun.h"
#include "RunnerFixture.h"

using namespace tevra;
using namespace tevra::testing;
using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace {

using Kind = StepResult::Kind;

// A failing and a passing test case on the demo screen.
TestCase failingCase(const QString &id = QStringLiteral("case-1"))
{
    return TestCase(id, QStringLiteral("Checkout"), QString(),
                    {stepFrom("s1", findButton(QStringLiteral("login_button"))),
                     stepFrom("s2", findText(QStringLiteral("offscreen_banner"))),
                     stepFrom("s3", tapButton(QStringLiteral("login_button")))});
}

TestCase passingCase(const QString &id = QStringLiteral("case-2"))
{
    return TestCase(id, QStringLiteral("Log in"), QString(),
                    {stepFrom("p1", findButton(QStringLiteral("login_button"))),
                     stepFrom("p2", tapButton(QStringLiteral("increment_button")))});
}

QByteArray pngBytes(int width, int height)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += QByteArray("\0\0\0\x0dIHDR", 8);
    const auto be32 = [&bytes](quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xff);
    };
    be32(quint32(width));
    be32(quint32(height));
    bytes += QByteArray(64, 'x');
    return bytes;
}

// Keeps the selected test case's run going until it ends; the clock moves
// only when nothing real is awaited, or when `moveClockEvenIfAwaiting`
// says so (a screenshot call the target is slow to answer).
bool driveRun(RunnerFixture &f, const std::shared_ptr<StartedRun> &run,
              const std::function<bool()> &moveClockEvenIfAwaiting = {})
{
    QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!run->done) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (run->done)
            break;
        RunnerFixture::settle();
        const bool awaiting = f.session().client() && f.session().client()->callsInFlight() > 0;
        if ((!awaiting || (moveClockEvenIfAwaiting && moveClockEvenIfAwaiting())) && f.clock().pendingTimers() > 0)
            f.clock().advance(f.clock().nextDueIn());
        else
            QTest::qWait(1);
    }
    return true;
}

} // namespace

class FailureScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A capture the limit cut short is still waiting for its answer when the
    // test's program goes; it ends once the events of its going are handled.
    void cleanup()
    {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // A failed step gets one screenshot of the app's whole screen, written
    // into the run's folder and named in the log; a passing run gets none.
    void aFailedStepGetsOneScreenshotAndAPassingRunNone()
    {
        QFETCH(QStringList, targetArguments);
        DemoTarget target(targetArguments);
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        QSignalSpy shots(&f.runner(), &TestRunner::stepScreenshotTaken);

        f.store().appendTestCase(passingCase());
        f.store().selectTestCase(passingCase());
        f.markLog();
        f.runToEnd();
        QCOMPARE(shots.size(), 0);
        QVERIFY(f.screenshotLines().isEmpty());

        f.select(failingCase().steps());
        f.markLog();
        f.runToEnd();
        QCOMPARE(shots.size(), 1);
        QCOMPARE(shots[0][0].toString(), QStringLiteral("case-1"));
        QCOMPARE(shots[0][1].toString(), QStringLiteral("s2"));
        const QString path = shots[0][2].toString();
        QCOMPARE(f.screenshotLines(), QStringList{QStringLiteral("TEVRA_STEP | Screenshot of step 2: ") + path});
        QVERIFY2(path.startsWith(f.settings.dataFolder() + QStringLiteral("/screenshots/run-")), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const AppScreenshot png = readPng(file.readAll());
        // The demo screen at one pixel per logical pixel.
        QCOMPARE(png.width, 400);
        QCOMPARE(png.height, 800);
        // The failure itself reads as it did, and its error entries are the
        // failure's two alone: the screenshot's entry names a local file,
        // which no error entry (and so no analytics event) may carry.
        QCOMPARE(f.logLines().filter(QStringLiteral("Test execution failed at step 2")).size(), 1);
        const QString failure = QStringLiteral("Engine Error: FIND Failed: \"offscreen_banner\" is not visible");
        QCOMPARE(f.errorLines(),
                 (QStringList{QStringLiteral("TEVRA_ERROR | Test execution failed at step 2: ") + failure,
                              QStringLiteral("error | ") + failure}));
    }
    void aFailedStepGetsOneScreenshotAndAPassingRunNone_data()
    {
        QTest::addColumn<QStringList>("targetArguments");
        QTest::newRow("from the widget inspector") << QStringList();
        // An app whose inspector renders nothing: the VM service's picture.
        QTest::newRow("from the VM service") << QStringList{QStringLiteral("--screenshots=vm-only")};
    }

    // Whatever keeps the screenshot from being taken, the step's outcome,
    // its text and its time stay as the runner had them.
    void noScreenshotLeavesTheFailureAsItWas()
    {
        QFETCH(QStringList, targetArguments);
        QFETCH(QString, reason);
        QFETCH(bool, slow);
        DemoTarget target(targetArguments);
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        f.select(failingCase().steps());
        QSignalSpy shots(&f.runner(), &TestRunner::stepScreenshotTaken);
        QList<StepFailure> failures;
        QList<std::chrono::milliseconds> took;
        connect(&f.runner(), &TestRunner::stepFailed, this,
                [&](const QString &, const QString &, const StepFailure &failure, std::chrono::milliseconds time) {
                    failures << failure;
                    took << time;
                });
        std::optional<TestRunner::Outcome> outcome;
        connect(&f.runner(), &TestRunner::runFinished, this,
                [&](const QString &, TestRunner::Outcome ended) { outcome = ended; });
        f.markLog();
        const auto run = f.startRun();
        QVERIFY(driveRun(f, run, [&] { return slow && !failures.isEmpty(); }));

        QCOMPARE(shots.size(), 0);
        const QStringList lines = f.screenshotLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("TEVRA_STEP | No screenshot of step 2: ") + reason), qPrintable(lines[0]));
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures[0].text, QStringLiteral("Engine Error: FIND Failed: \"offscreen_banner\" is not visible"));
        QCOMPARE(outcome, std::optional(TestRunner::Outcome::failed));
        // Virtual time stands still while the command is in flight; the
        // three seconds a slow screenshot is given come after its time.
        QCOMPARE(took, QList<std::chrono::milliseconds>{0ms});
        QCOMPARE(f.openSheets().filter(QStringLiteral("Test Step Failed")).size(), 1);
        QVERIFY(!QDir(f.settings.dataFolder() + QStringLiteral("/screenshots")).exists()
                || QDir(f.settings.dataFolder() + QStringLiteral("/screenshots"))
                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                       .isEmpty());
    }
    void noScreenshotLeavesTheFailureAsItWas_data()
    {
        QTest::addColumn<QStringList>("targetArguments");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("slow");
        QTest::newRow("the app refuses")
            << QStringList{QStringLiteral("--screenshots=none")}
            << QStringLiteral("the widget inspector failed: ext.flutter.inspector.screenshot: (-32000) Server error")
            << false;
        QTest::newRow("a release build")
            << QStringList{QStringLiteral("--release-build"), QStringLiteral("--screenshots=none")}
            << QStringLiteral("the app has no widget inspector (not a debug build); the VM service could not take "
                              "one: _flutter.screenshot: (-32601) Method not found")
            << false;
        QTest::newRow("the app is too slow")
            << QStringList{QStringLiteral("--screenshot-delay-ms"), QStringLiteral("8000")}
            << QStringLiteral("the app took longer than 3 seconds") << true;
    }

    // The run results and Run All: every test case runs in order, a failure
    // ends only its own, and the report carries times and screenshots.
    void runAllRunsEveryTestCaseAndReportsEach()
    {
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        RunResults &results = f.context->runResults();
        SuiteRun &suite = f.context->suiteRun();
        QSignalSpy started(&suite, &SuiteRun::caseStarted);
        QSignalSpy finished(&suite, &SuiteRun::finished);
        // A disabled step is skipped as in a single run.
        TestCase passing = passingCase();
        QList<TestStep> steps = passing.steps();
        steps.append(stepFrom("p3", tapButton(QStringLiteral("nowhere")), /*enabled*/ false));
        passing = passing.withSteps(steps);
        const QList<TestCase> cases{failingCase(), passing, TestCase(QStringLiteral("case-3"), QStringLiteral("Empty"), QString(), {})};

        QList<CaseResult> report;
        bool done = false;
        [](SuiteRun &on, QList<TestCase> all, QList<CaseResult> &out, bool &ended) -> QCoro::Task<> {
            out = co_await on.run(std::move(all));
            ended = true;
        }(suite, cases, report, done);
        QVERIFY(suite.isRunning());
        QVERIFY(f.driveUntil([&] { return done; }));
        QVERIFY(!suite.isRunning());

        QCOMPARE(started.size(), 3);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(report.size(), 3);
        QCOMPARE(report[0].title, QStringLiteral("Checkout"));
        QVERIFY(!report[0].passed());
        QCOMPARE(report[0].steps[0].kind, Kind::passed);
        QCOMPARE(report[0].steps[1].kind, Kind::failed);
        QVERIFY(!report[0].steps[1].screenshot.isEmpty());
        QVERIFY(QFileInfo::exists(report[0].steps[1].screenshot));
        QCOMPARE(report[0].steps[2].message, QStringLiteral("not run: step 2 failed"));
        QVERIFY(report[1].passed());
        QCOMPARE(report[1].steps[2].kind, Kind::skipped);
        QCOMPARE(report[1].steps[2].message, QStringLiteral("disabled"));
        QCOMPARE(report[2].failure, std::optional<QString>(QStringLiteral("Test Case has no steps.")));
        QCOMPARE(summarizeRun(report).casesText(), QStringLiteral("1 passed, 2 failed"));
        // Each run's time runs from its start to its end on the clock.
        QVERIFY(results.runTime(QStringLiteral("case-2")).value_or(0ms) >= 3000ms);
        // The screenshots of one Run All share a folder.
        QCOMPARE(QFileInfo(report[0].steps[1].screenshot).absolutePath(),
                 f.context->failureScreenshots().folder().currentFolder());
        // No per-test-case sheets while every test case runs.
        QVERIFY(f.openSheets().isEmpty());
        QVERIFY(!f.succeeded());
    }

    // Stop aborts the test case running and runs no more.
    void stopEndsRunAll()
    {
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        SuiteRun &suite = f.context->suiteRun();
        QList<CaseResult> report;
        bool done = false;
        [](SuiteRun &on, QList<TestCase> all, QList<CaseResult> &out, bool &ended) -> QCoro::Task<> {
            out = co_await on.run(std::move(all));
            ended = true;
        }(suite, {passingCase(QStringLiteral("a")), passingCase(QStringLiteral("b"))}, report, done);
        QVERIFY(f.driveUntil([&] { return f.runner().isRunning(); }));
        suite.stop();
        QVERIFY(f.driveUntil([&] { return done; }));
        QCOMPARE(report.size(), 2);
        QCOMPARE(report[0].error, std::optional<QString>(QStringLiteral("Stopped before it ended.")));
        QCOMPARE(report[1].error, std::optional<QString>(QStringLiteral("Not run: the run was stopped.")));
        QCOMPARE(summarizeRun(report).casesText(), QStringLiteral("0 passed, 2 failed"));
    }

    // Each run in a folder of its own; the oldest go past the bounds.
    void oldRunsArePrunedPastTheBounds()
    {
        QTemporaryDir root;
        QDir(root.path()).mkdir(QStringLiteral("unrelated"));
        ScreenshotFolder folder = ScreenshotFolder::perRun(root.path(), /*maxRuns*/ 3, /*maxBytes*/ 1 << 20);
        QStringList paths;
        for (int run = 0; run < 5; ++run) {
            folder.beginRun();
            paths << folder.write(pngBytes(4, 4), QStringLiteral("Run <%1>/../x").arg(run), 2);
            QTest::qWait(2); // distinct start times
        }
        const QStringList runs = QDir(root.path()).entryList({QStringLiteral("run-*")}, QDir::Dirs);
        QCOMPARE(runs.size(), 3);
        QVERIFY(!QFileInfo::exists(paths[0]));
        QVERIFY(!QFileInfo::exists(paths[1]));
        QVERIFY(QFileInfo::exists(paths[4]));
        // Titles never leave the run's folder.
        QCOMPARE(QFileInfo(paths[4]).absolutePath(), folder.currentFolder());
        QCOMPARE(QFileInfo(paths[4]).fileName(), QStringLiteral("01-Run__4_____x-step-2.png"));
        // Folders that are not runs are left alone.
        QVERIFY(QDir(root.path()).exists(QStringLiteral("unrelated")));

        // The byte bound: older runs that do not fit go, the new one stays
        // even when it alone is larger.
        ScreenshotFolder small = ScreenshotFolder::perRun(root.path(), 50, 50);
        small.beginRun();
        const QString big = small.write(pngBytes(8, 8) + QByteArray(500, 'y'), QStringLiteral("Big"), 1);
        QCOMPARE(QDir(root.path()).entryList({QStringLiteral("run-*")}, QDir::Dirs).size(), 1);
        QVERIFY(QFileInfo::exists(big));
    }

    // Answers that are no picture are dropped, whatever they hold.
    void malformedScreenshotAnswersAreRefused()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, reason);
        const ordered_json value = answer.isNull() ? ordered_json(42) : ordered_json(answer.toStdString());
        try {
            decodeScreenshot(value);
            QFAIL("accepted");
        } catch (const ScreenshotError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), reason);
        }
    }
    void malformedScreenshotAnswersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not text") << QByteArray() << QStringLiteral("the screenshot answer holds no image");
        QTest::newRow("not base64") << QByteArray("iVBO*&^%") << QStringLiteral("the screenshot is not valid base64");
        QTest::newRow("not a png") << QByteArray("GIF89a").toBase64() << QStringLiteral("the screenshot is not a PNG image");
        QTest::newRow("a png of no size") << pngBytes(0, 10).toBase64() << QStringLiteral("the screenshot is not a PNG image");
        QTest::newRow("larger than 50 MB")
            << QByteArray(kMaxScreenshotBytes / 3 * 4 + 8, 'A') << QStringLiteral("the screenshot is larger than 50 MB");
    }

    void aPngAnswerIsReadWithItsSize()
    {
        const AppScreenshot shot = decodeScreenshot(ordered_json(pngBytes(320, 640).toBase64().toStdString()));
        QCOMPARE(shot.width, 320);
        QCOMPARE(shot.height, 640);
        QCOMPARE(shot.png, pngBytes(320, 640));
    }
};

QTEST_GUILESS_MAIN(FailureScreenshotsTest)
#include "tst_failure_screenshots.moc"
