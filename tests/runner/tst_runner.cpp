/*
 * Drives the test runner through whole runs, part runs, aborts and failures, and checks what a
 * user or front end would notice: log lines, sheets, step and case statuses, signals and elapsed
 * time. A typical test connects the fixture's session to a demo target or a scripted peer, selects
 * a test case, calls markLog() so that setup lines stay out of the comparison, and then runs to
 * the end or drives the run until a condition holds. Pauses are measured on the fixture's clock,
 * so expected durations are exact sums and not tolerances. The helpers at the top build the
 * expected log lines, and the data-driven tests combine them into rows.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/SettingsStore.h"
#include "RunnerFixture.h"
#include "runner/RunResults.h"
#include "store/SavedTestCases.h"

using namespace tevra;
using namespace tevra::testing;
using namespace std::chrono_literals;
using nlohmann::ordered_json;

// The data tables below carry these types as columns, and addColumn() and QFETCH need them known
// to the meta-type system. The macro has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(tevra::TestStep)
Q_DECLARE_METATYPE(std::chrono::milliseconds)
Q_DECLARE_METATYPE(tevra::RunScope)

namespace {

using S = TevraTestStepStatus;
using Case = TevraTestCaseStatus;

// Compared as a whole string with an entry of openSheets(), so a change to the sheet's wording has
// to be made here too.
const QString kRunningSheet = QStringLiteral(
    "RunningTestsSheet: Running Tests: Please wait while your tests are being performed.");

// The number is the step's one-based position in the whole test case, as in the log lines, so a
// failing third step gives "Failed at step 3".
QString failedSheet(int number)
{
    return QStringLiteral("ErrorNotificationSheet: Test Step Failed: Failed at step %1. See logs for more information.")
        .arg(number);
}

// Name and id are fixed to the test case that the fixture's select() produces. A test that hands
// the runner another case has to spell out its own line, as runsTheTestCaseItIsHanded() does.
QString starting()
{
    return QStringLiteral("TEVRA_TEST | Starting Test Case: Checkout (ID: case-1)");
}

// First line of a part run, in place of starting(). Both bounds are one-based and inclusive, while
// RunScope counts from zero: RunScope::oneStep(1) is announced as steps 2 to 2.
QString partStarting(int first, int last)
{
    return QStringLiteral("TEVRA_TEST | Starting steps %1 to %2 of Test Case: Checkout (ID: case-1)").arg(first).arg(last);
}

QString completed()
{
    return QStringLiteral("TEVRA_TEST | Test Case \"Checkout\" (ID: case-1) completed successfully.");
}

// The marker %1 occurs twice, so n fills both the position and the id: n = 2 of 5 gives "step 2/5
// (ID: s2)". Tests using this helper must therefore give their steps the ids s1, s2 and so on, in
// order.
QString executing(int n, int total, const char *action, const char *elementType)
{
    return QStringLiteral("TEVRA_STEP | Executing step %1/%2 (ID: s%1): %3 on %4").arg(n).arg(total).arg(action, elementType);
}

QString succeededLine(int n)
{
    return QStringLiteral("TEVRA_STEP | Step %1 (ID: s%1) succeeded.").arg(n);
}

// The command channel's two lines for one command.
QStringList command(const char *action, bool success = true)
{
    // The first line is logged when the command goes out and the second when its answer is in.
    // Tests that abort in between take them apart with first() and last(), because the abort line
    // falls between the two.
    return {QStringLiteral("info | DUD Ozerir: Executing command: %1").arg(action),
            QStringLiteral("info | DUD Ozerir: Command finished: %1").arg(success ? "SUCCESS" : "FAILURE")};
}

// A failure is logged twice in a row: once with the step number and once as the bare text. Tests
// compare both lines, so their order matters too.
QStringList failedAt(int n, const QString &text)
{
    return {QStringLiteral("TEVRA_ERROR | Test execution failed at step %1: %2").arg(n).arg(text),
            QStringLiteral("error | ") + text};
}

// Logged at the moment of the abort, whereas kHalted follows when the run itself has come to its
// end. With a command in flight, the command's finishing line stands between them.
const QString kAbortedByUser = QStringLiteral("TEVRA_TEST | Test Case \"Checkout\" aborted by user.");
const QString kHalted = QStringLiteral("TEVRA_TEST | Test execution halted: Case \"Checkout\" (ID: case-1) was aborted.");

// Counts the starting lines, so a command still waiting for its answer when the run is aborted is
// included.
qsizetype commandsSent(const QStringList &lines)
{
    return lines.filter(QStringLiteral("DUD Ozerir: Executing command:")).size();
}

QString replyText(const ordered_json &reply)
{
    return QString::fromStdString(reply.dump());
}

// Builds a wait step whose length can come from the params alone. The "2" passed here does not set
// it: the rows without a usable "value" expect a wait of 1 s, not 2 s.
TestStep waitWithoutSubject(StepParams params)
{
    return TestStep(QStringLiteral("s1"), A::wait, E::wait, C::waitFor, std::nullopt, QStringLiteral("2"), std::move(params));
}

// A peer whose first command stays unanswered until the test answers it;
// later commands succeed at once.
struct HeldPeer {
    // The handler set in the constructor captures this, so a HeldPeer has to stay where it was
    // created; copying or moving it would leave the handler pointing at the old object.
    FakeVmService peer;
    // Null until the first command arrives, which makes it the signal the tests drive for before
    // they abort. It is not owned, and is usable only while that connection lives.
    QWebSocket *socket = nullptr;
    // A copy of the held request, since the answer is sent long after the handler has returned and
    // has to be matched to this request.
    ordered_json request;

    HeldPeer()
    {
        peer.handler = [this](QWebSocket &from, const ordered_json &incoming) {
            // The socket pointer doubles as the marker for "first command seen". It is not cleared
            // after answer(), so in runsNeverInterleave() the second run's commands go straight to
            // the reply below.
            if (!socket) {
                socket = &from;
                request = incoming;
                return;
            }
            FakeVmService::reply(from, incoming, {{"success", "true"}, {"result", R"({"success":true})"}});
        };
    }
    // Call it only once socket is set, as it is dereferenced without a check. The result is itself
    // JSON text inside the reply, which is why callers pass a string such as {"success":true} and
    // not an object.
    void answer(const QString &result)
    {
        FakeVmService::reply(*socket, request, {{"success", "true"}, {"result", result.toStdString()}});
    }
};

} // namespace

// Each private slot is a test of its own with a fresh fixture, and a slot named with the suffix
// _data fills the table for the slot of the same name. The class is declared in a .cpp file, so
// the generated .moc file has to be included at the end.
class TestRunnerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Walks one case through verify, tap, wait, enterText and drag, so that the log covers each of
    // these on the way to success. Step 5 expects the counter at 1 and depends on the tap in step
    // 2, so the steps cannot be reordered freely.
    void aPassingRunMarksEveryStepAndRaisesTheFlag()
    {
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        f.select({stepFrom("s1", verifyContent(QStringLiteral("title_text"), QStringLiteral("Demo Shop"))),
                  stepFrom("s2", tapButton(QStringLiteral("increment_button"))),
                  stepFrom("s3", waitFor(0.5)),
                  stepFrom("s4", enterText(QStringLiteral("email_field"), QStringLiteral("a@b.c"))),
                  stepFrom("s5", verifyContent(QStringLiteral("counter_text"), QStringLiteral("1"))),
                  stepFrom("s6", dragOnto(QStringLiteral("drag_source"), QStringLiteral("basket")))});
        f.markLog();
        // Created after select(), so it records the run's changes alone. The later comparison
        // expects one change for each passed step, 1 to 6, with no reset to 0 in between.
        QSignalSpy progress(&f.context->runProgress(), &RunProgress::valueChanged);
        // A value of -1 ms stands for "not seen yet", as elapsed time does not go below zero.
        std::chrono::milliseconds sheetClosedAt{-1};
        std::chrono::milliseconds flagRaisedAt{-1};
        connect(&f.navigator(), &RootNavigator::sheetClosed, this, [&] { sheetClosedAt = f.clock().elapsed(); });
        connect(&f.context->runSucceeded(), &RunSucceeded::valueChanged, this,
                [&] { flagRaisedAt = f.clock().elapsed(); });

        // The run gets as far as its first pause before startRun() returns. The checks that follow
        // rely on that: the sheet is open and step 1 is marked running although no time has passed
        // and no command has gone out.
        const auto run = f.startRun();
        QVERIFY(f.runner().isRunning());
        QCOMPARE(f.openSheets(), QStringList{kRunningSheet});
        QVERIFY(!f.navigator().sheets()->entries().constFirst().dismissible);
        QCOMPARE(f.stepStatuses(), (QList<S>{S::running, S::none, S::none, S::none, S::none, S::none}));
        QCOMPARE(f.caseStatus(), Case::running);
        const auto started = f.clock().elapsed();
        QVERIFY(f.driveUntil([&] { return run->done; }));
        QVERIFY(!run->failure);

        // 1 s before and 0.5 s after each step, the Wait's own 0.5 s, 1 s
        // after the last step and 125 ms before the flag.
        QCOMPARE(f.clock().elapsed() - started, 6 * 1500ms + 500ms + 1000ms + 125ms);
        // The sheet has to be gone before the flag goes up, and the gap is exactly the last pause
        // of the run.
        QCOMPARE(flagRaisedAt - sheetClosedAt, 125ms);
        QCOMPARE(f.logLines(), QStringList() << starting()
                                             << executing(1, 6, "verify", "text") << command("verify") << succeededLine(1)
                                             << executing(2, 6, "tap", "button") << command("tap") << succeededLine(2)
                                             << executing(3, 6, "wait", "wait")
                                             << QStringLiteral("info | DUD Ozerir: Waiting for 0.5 seconds...") << succeededLine(3)
                                             << executing(4, 6, "enterText", "textField") << command("enterText") << succeededLine(4)
                                             << executing(5, 6, "verify", "text") << command("verify") << succeededLine(5)
                                             << executing(6, 6, "dragAndDrop", "widget") << command("dragAndDrop") << succeededLine(6)
                                             << completed());
        QCOMPARE(f.stepStatuses(), QList<S>(6, S::success));
        QCOMPARE(f.caseStatus(), Case::success);
        QCOMPARE(progress, (QList<QList<QVariant>>{{1}, {2}, {3}, {4}, {5}, {6}}));
        QVERIFY(f.succeeded());
        QVERIFY(!f.runner().isRunning());
        QVERIFY(f.openSheets().isEmpty());
    }

    // Disabled steps and steps left passed by an earlier run send nothing.
    void stepsThatAreNotExecuted_data()
    {
        QTest::addColumn<QList<TestStep>>("steps");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<S>>("statuses");
        QTest::addColumn<Case>("caseStatus");
        QTest::addColumn<int>("progress");
        QTest::addColumn<std::chrono::milliseconds>("duration");

        // With nothing executed there are no pauses around a step and no closing second, which
        // leaves the 125 ms before the flag. The case counts as completed and raises the flag, yet
        // its status stays none.
        QTest::newRow("the only step disabled")
            << QList<TestStep>{stepFrom("s1", tapButton(QStringLiteral("increment_button")), false)}
            << (QStringList() << starting() << QStringLiteral("TEVRA_STEP | Skipping disabled step 1/1 (ID: s1): tap") << completed())
            << QList<S>{S::none} << Case::none << 0 << 125ms;
        // Only step 1 is paced, giving 1500 + 125 = 1625 ms. The closing second is missing and the
        // case status is still running at the end, because the last step was skipped and not
        // passed.
        QTest::newRow("the last step disabled")
            << QList<TestStep>{stepFrom("s1", tapButton(QStringLiteral("increment_button"))),
                               stepFrom("s2", verifyContent(QStringLiteral("counter_text"), QStringLiteral("1")), false)}
            << (QStringList() << starting() << executing(1, 2, "tap", "button") << command("tap") << succeededLine(1)
                              << QStringLiteral("TEVRA_STEP | Skipping disabled step 2/2 (ID: s2): verify") << completed())
            << QList<S>{S::success, S::none} << Case::running << 0 << 1500ms + 125ms;
        // A step that is already passed is left out without any log line, unlike a disabled one,
        // but it keeps its place in the numbering and counts towards progress: the tap is step 2/2
        // and progress ends at 2. The time is 1500 + 1000 + 125 = 2625 ms.
        QTest::newRow("a step left passed from an earlier run")
            << QList<TestStep>{stepFrom("s1", findButton(QStringLiteral("login_button"))).withStatus(S::success),
                               stepFrom("s2", tapButton(QStringLiteral("increment_button")))}
            << (QStringList() << starting() << executing(2, 2, "tap", "button") << command("tap") << succeededLine(2) << completed())
            << QList<S>{S::success, S::success} << Case::success << 2 << 2500ms + 125ms;
    }

    // QTEST compares a value with the column of that name in the current row, so the column names
    // in the data function have to match the strings used here. The success flag and the closed
    // sheets are expected in each row and need no column.
    void stepsThatAreNotExecuted()
    {
        QFETCH(QList<TestStep>, steps);
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        f.select(steps);
        f.markLog();
        const auto duration = f.runToEnd();
        QTEST(f.logLines(), "lines");
        QTEST(f.stepStatuses(), "statuses");
        QTEST(f.caseStatus(), "caseStatus");
        QTEST(f.progress(), "progress");
        QTEST(duration, "duration");
        QVERIFY(f.succeeded());
        QVERIFY(f.openSheets().isEmpty());
    }

    // Steps 4 and 5 would succeed if they were sent, so their status none and the missing log
    // lines show that the run stopped and did not merely fail later.
    void aFailureAtStepThreeOfFiveEndsTheRunThere()
    {
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        f.select({stepFrom("s1", findButton(QStringLiteral("login_button"))),
                  stepFrom("s2", tapButton(QStringLiteral("increment_button"))),
                  stepFrom("s3", findText(QStringLiteral("offscreen_banner"))),
                  stepFrom("s4", tapButton(QStringLiteral("login_button"))),
                  stepFrom("s5", verifyContent(QStringLiteral("counter_text"), QStringLiteral("1")))});
        f.markLog();
        f.runToEnd();

        // The target's own text follows the name of the action; the runner's part is the prefix in
        // front of it.
        const QString cause = QStringLiteral("Engine Error: FIND Failed: \"offscreen_banner\" is not visible");
        QCOMPARE(f.logLines(), QStringList() << starting()
                                             << executing(1, 5, "find", "button") << command("find") << succeededLine(1)
                                             << executing(2, 5, "tap", "button") << command("tap") << succeededLine(2)
                                             << executing(3, 5, "find", "text") << command("find", false)
                                             << failedAt(3, cause));
        QCOMPARE(f.stepStatuses(), (QList<S>{S::success, S::success, S::error, S::none, S::none}));
        // The case keeps the status running after a failure, although the runner itself no longer
        // runs. The failed step and the sheet are what tell the user.
        QCOMPARE(f.caseStatus(), Case::running);
        QCOMPARE(f.progress(), 2);
        QCOMPARE(f.openSheets(), QStringList{failedSheet(3)});
        QVERIFY(!f.navigator().sheets()->entries().constFirst().dismissible);
        QVERIFY(!f.runner().isRunning());
        QVERIFY(!f.succeeded());
        // The error entry from the error intake carries where it was handled;
        // the screenshot's entry follows it.
        const auto &history = f.context->logStore().history();
        // Guards the index below: with fewer than two entries, size() - 2 would point outside the
        // history.
        QVERIFY(history.size() >= 2);
        QVERIFY(!history[history.size() - 2].stackTrace.value_or(QString()).isEmpty());
        QCOMPARE(f.screenshotLines().size(), 1);
    }

    // What the step's failure reads like for each way the target can
    // answer (or not).
    void failedCommandsNameTheirCause_data()
    {
        // An empty reply means that the test never connects, which is how the "not connected" row
        // reaches the runner. The other rows are sent back word for word as the answer to the
        // command.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("cause");
        // True where the target ran the command and reported that the action failed, false where
        // the channel refused it, answered incompletely or was not there. The text alone does not
        // tell a front end which of these happened.
        QTest::addColumn<bool>("actionFailed");
        QTest::newRow("result without error")
            << replyText({{"success", "true"}, {"result", R"({"success":false})"}})
            << "Engine Error: TAP Failed: Element not found or action failed" << true;
        QTest::newRow("result with error")
            << replyText({{"success", "true"}, {"result", R"({"success":false,"error":"Button is disabled"})"}})
            << "Engine Error: TAP Failed: Button is disabled" << true;
        // The prefix is doubled on purpose in the expected text: one comes with the refusal and
        // one is added when the step fails. Rows whose reply has a "result" carry it once.
        QTest::newRow("channel refusal") << R"({"success":"false","error":"Missing command parameter"})"
                                         << "Engine Error: Engine Error: Missing command parameter" << false;
        QTest::newRow("channel refusal without text")
            << R"({"success":"false"})" << "Engine Error: Engine Error: Unknown error" << false;
        QTest::newRow("reply without result")
            << R"({"success":"true"})" << "Engine Error: Missing result in success response" << false;
        QTest::newRow("not connected") << "" << "Engine Error: Not connected to a target app." << false;
    }

    void failedCommandsNameTheirCause()
    {
        QFETCH(QString, reply);
        QFETCH(QString, cause);
        QFETCH(bool, actionFailed);
        FakeVmService peer;
        // Captures reply by reference, so the fetched string has to live as long as the peer can
        // still receive requests. It is declared before the peer and therefore outlives it.
        peer.handler = [&reply](QWebSocket &socket, const ordered_json &request) {
            FakeVmService::reply(socket, request, ordered_json::parse(reply.toStdString()));
        };
        RunnerFixture f;
        if (!reply.isEmpty())
            await(f.session().connect(peer.wsUri()));
        f.select({stepFrom("s1", tapButton(QStringLiteral("login_button")))});
        std::optional<StepFailure> reported;
        // The signal also carries the time taken. Qt lets a slot take fewer arguments than the
        // signal has, so the duration is simply left out here.
        connect(&f.runner(), &TestRunner::stepFailed, this,
                [&](const QString &, const QString &, const StepFailure &failure) { reported = failure; });
        f.markLog();
        f.runToEnd();
        // Only the last two lines are compared, so the rows need not agree on what is logged
        // before the failure.
        QCOMPARE(f.logLines().mid(f.logLines().size() - 2), failedAt(1, cause));
        // Has to come before the lines below, which dereference the optional. QVERIFY leaves the
        // test function when it fails.
        QVERIFY(reported);
        QCOMPARE(reported->text, cause);
        QCOMPARE(reported->kind == StepFailure::Kind::actionFailed, actionFailed);
        QCOMPARE(f.stepStatuses(), QList<S>{S::error});
        QCOMPARE(f.caseStatus(), Case::running);
        QCOMPARE(f.openSheets(), QStringList{failedSheet(1)});
        QVERIFY(!f.runner().isRunning());
    }

    // What a front end hears of a run: each step by its id, with the time
    // its command or wait took, and the run's end with its test case.
    void reportsEachStepByIdWithTheTimeItTook()
    {
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        f.select({stepFrom("s1", tapButton(QStringLiteral("increment_button"))),
                  stepFrom("s2", tapButton(QStringLiteral("increment_button")), false),
                  stepFrom("s3", waitFor(2.25)),
                  stepFrom("s4", verifyContent(QStringLiteral("counter_text"), QStringLiteral("99"))),
                  stepFrom("s5", tapButton(QStringLiteral("increment_button")))});
        // Collecting all signals in one list checks their order across the different signals,
        // which separate spies could not show.
        QStringList heard;
        TestRunner &runner = f.runner();
        connect(&runner, &TestRunner::runStarted, this, [&](const TestCase &testCase) {
            heard << QStringLiteral("run %1 (%2 steps)").arg(testCase.testCaseId()).arg(testCase.steps().size());
        });
        connect(&runner, &TestRunner::stepStarted, this, [&](const QString &caseId, const QString &stepId) {
            heard << QStringLiteral("started %1/%2").arg(caseId, stepId);
        });
        connect(&runner, &TestRunner::stepSkipped, this, [&](const QString &caseId, const QString &stepId) {
            heard << QStringLiteral("skipped %1/%2").arg(caseId, stepId);
        });
        connect(&runner, &TestRunner::stepPassed, this,
                [&](const QString &caseId, const QString &stepId, std::chrono::milliseconds took) {
                    heard << QStringLiteral("passed %1/%2 in %3 ms").arg(caseId, stepId).arg(took.count());
                });
        connect(&runner, &TestRunner::stepFailed, this,
                [&](const QString &caseId, const QString &stepId, const StepFailure &failure,
                    std::chrono::milliseconds took) {
                    heard << QStringLiteral("failed %1/%2 in %3 ms, %4: %5")
                                 .arg(caseId, stepId)
                                 .arg(took.count())
                                 .arg(failure.kind == StepFailure::Kind::actionFailed ? "action failed" : "other")
                                 .arg(failure.text);
                });
        // The outcome is printed as the result of a comparison, so the last line reads 1 for a
        // failed run and would read 0 for another outcome.
        connect(&runner, &TestRunner::runFinished, this, [&](const QString &caseId, TestRunner::Outcome outcome) {
            heard << QStringLiteral("finished %1: %2").arg(caseId).arg(outcome == TestRunner::Outcome::failed);
        });

        f.runToEnd();
        // The target answers at once, while virtual time stands still.
        QCOMPARE(heard, QStringList() << "run case-1 (5 steps)"
                                      << "started case-1/s1" << "passed case-1/s1 in 0 ms"
                                      << "skipped case-1/s2"
                                      << "started case-1/s3" << "passed case-1/s3 in 2300 ms"
                                      << "started case-1/s4"
                                      << "failed case-1/s4 in 0 ms, action failed: "
                                         "Engine Error: VERIFY Failed: \"counter_text\" shows \"1\", not \"99\""
                                      << "finished case-1: 1");
    }

    // The runner runs the copy it was handed: what the store holds meanwhile
    // changes nothing, and a test case the store does not know runs too.
    void runsTheTestCaseItIsHanded()
    {
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        const TestCase elsewhere(QStringLiteral("case-x"), QStringLiteral("Elsewhere"), QString(),
                                 {stepFrom("x1", tapButton(QStringLiteral("increment_button")))});
        f.markLog();
        std::optional<TestRunner::Outcome> outcome;
        // The lambda has no captures because it is a coroutine: captures live in the closure
        // object, which is gone at the end of this statement, while parameters are kept in the
        // coroutine's frame. The two references stay usable because the runner and the outcome
        // outlive the run.
        [](TestRunner &runner, TestCase testCase, std::optional<TestRunner::Outcome> &out) -> QCoro::Task<> {
            out = co_await runner.runTestCase(std::move(testCase));
        }(f.runner(), elsewhere, outcome);
        QVERIFY(f.driveUntil([&] { return outcome.has_value(); }));
        QCOMPARE(*outcome, TestRunner::Outcome::passed);
        QCOMPARE(f.logLines().constFirst(), QStringLiteral("TEVRA_TEST | Starting Test Case: Elsewhere (ID: case-x)"));
        // The run must not add the unknown case to the store on its way.
        QVERIFY(f.store().testCases().isEmpty());
    }

    // Needs no connection, as the run ends before a command could be sent. The spy proves that the
    // runner did not even switch to running for a moment, which comparing the state before and
    // after would miss.
    void aCaseWithoutStepsOnlyLogs()
    {
        RunnerFixture f;
        f.select({});
        f.markLog();
        QSignalSpy running(&f.runner(), &TestRunner::isRunningChanged);
        f.runToEnd();
        QCOMPARE(f.logLines(), QStringList() << starting() << QStringLiteral("TEVRA_ERROR | Test Case has no steps. Aborting."));
        QVERIFY(f.openSheets().isEmpty());
        QCOMPARE(running.count(), 0);
    }

    // Abort from the sheet at different pauses of a two-step case: tap,
    // then wait 2 s.
    void abortDuringAPause_data()
    {
        // Measured from the start of the run. The tap goes out at 1000 ms, its pause ends at 1500
        // ms, the wait step lasts from 2500 to 4500 ms, and the second before the case turns
        // success begins at 5000 ms. Each row falls into another of these stretches.
        QTest::addColumn<std::chrono::milliseconds>("abortAt");
        // The column type has to be exactly that of commandsSent(), as QFETCH checks the type;
        // hence the explicit qsizetype in the rows.
        QTest::addColumn<qsizetype>("commands");
        QTest::newRow("before the first command") << 500ms << qsizetype(0);
        QTest::newRow("after a step") << 1200ms << qsizetype(1);
        QTest::newRow("during the wait step") << 3000ms << qsizetype(1);
        QTest::newRow("before the case turns success") << 5000ms << qsizetype(1);
    }

    void abortDuringAPause()
    {
        QFETCH(std::chrono::milliseconds, abortAt);
        QFETCH(qsizetype, commands);
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        f.select({stepFrom("s1", tapButton(QStringLiteral("increment_button"))), stepFrom("s2", waitFor(2))});
        f.markLog();
        const auto started = f.clock().elapsed();
        const auto run = f.startRun();
        // Read while the running sheet is still on top, because the abort button is triggered by
        // the id of its sheet.
        const int sheet = f.topSheetId();
        QVERIFY(f.driveUntil([&] { return f.clock().elapsed() - started >= abortAt; }));
        QVERIFY(!run->done);

        f.navigator().trigger(sheet, QStringLiteral("abort"));
        // The abort takes effect for the user at once: no drive happens between the trigger and
        // these checks. The run's own coroutine ends later, and that is checked separately.
        QVERIFY(!f.runner().isRunning());
        QVERIFY(f.openSheets().isEmpty());
        QCOMPARE(f.stepStatuses(), (QList<S>{S::none, S::none}));
        const auto abortedAt = f.clock().elapsed();
        QVERIFY(f.driveUntil([&] { return run->done; }));
        // A pause notices the abort at its next check, which is at most 100 ms away, however long
        // the pause still had to last.
        QVERIFY(f.clock().elapsed() - abortedAt <= 100ms);

        const QStringList lines = f.logLines();
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{kAbortedByUser, kHalted}));
        QCOMPARE(commandsSent(lines), commands);
        // Checked a second time because the run has now ended: on its way out it must not write a
        // status over those the abort cleared.
        QCOMPARE(f.stepStatuses(), (QList<S>{S::none, S::none}));
        QCOMPARE(f.caseStatus(), Case::none);
        QVERIFY(!f.succeeded());
        QVERIFY(f.openSheets().isEmpty());
        QVERIFY(!f.runner().isRunning());
    }

    // The command's answer decides: a success ends the run as aborted, a
    // failure goes the failure's way.
    void abortWithACommandInFlight_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("ending");
        QTest::addColumn<QList<S>>("statuses");
        QTest::addColumn<QStringList>("sheets");
        QTest::newRow("the command succeeds") << R"({"success":true})"
                                              << (QStringList() << kAbortedByUser << command("tap").last() << kHalted)
                                              << QList<S>{S::none} << QStringList();
        QTest::newRow("the command fails") << R"({"success":false,"error":"nope"})"
                                           << (QStringList() << kAbortedByUser << command("tap", false).last()
                                                             << failedAt(1, QStringLiteral("Engine Error: TAP Failed: nope")))
                                           << QList<S>{S::error} << QStringList{failedSheet(1)};
    }

    // Starts with the command already sent and unanswered. markLog() comes after that point, so
    // the expected ending begins with the abort line and holds only the finishing half of the
    // command's two lines.
    void abortWithACommandInFlight()
    {
        QFETCH(QString, result);
        HeldPeer held;
        RunnerFixture f;
        await(f.session().connect(held.peer.wsUri()));
        f.select({stepFrom("s1", tapButton(QStringLiteral("login_button")))});
        const auto run = f.startRun();
        QVERIFY(f.driveUntil([&] { return held.socket != nullptr; }));
        f.markLog();
        // The runner reports itself stopped and closes the sheet although the command is still
        // out. The run cannot finish before the answer arrives, which the check on run->done
        // confirms.
        f.runner().abort();
        QVERIFY(!f.runner().isRunning());
        QVERIFY(f.openSheets().isEmpty());
        QVERIFY(!run->done);

        held.answer(result);
        QVERIFY(f.driveUntil([&] { return run->done; }));
        QTEST(f.logLines(), "ending");
        // A failure that comes in after Abort gets no screenshot.
        QVERIFY(f.screenshotLines().isEmpty());
        QTEST(f.stepStatuses(), "statuses");
        QTEST(f.openSheets(), "sheets");
        QVERIFY(!f.succeeded());
    }

    // A run asked for while an aborted one still waits for its command
    // starts only when that one has ended.
    void runsNeverInterleave()
    {
        HeldPeer held;
        RunnerFixture f;
        await(f.session().connect(held.peer.wsUri()));
        f.select({stepFrom("s1", tapButton(QStringLiteral("login_button"))),
                  stepFrom("s2", tapButton(QStringLiteral("increment_button")))});
        f.markLog();
        const auto first = f.startRun();
        QVERIFY(f.driveUntil([&] { return held.socket != nullptr; }));
        f.runner().abort();
        const auto second = f.startRun();
        // Still not running although a second run has been asked for: it waits in line and shows
        // no sheet until its turn comes.
        QVERIFY(!f.runner().isRunning());
        QVERIFY(f.openSheets().isEmpty());

        held.answer(QStringLiteral(R"({"success":true})"));
        QVERIFY(f.driveUntil([&] { return first->done && second->done; }));
        // The order of the lines is the proof: the second starting() comes after kHalted of the
        // first run. Step 1 is executed again in full, as the abort had cleared its status.
        QCOMPARE(f.logLines(), QStringList() << starting() << executing(1, 2, "tap", "button") << command("tap").first()
                                             << kAbortedByUser << command("tap").last() << kHalted
                                             << starting() << executing(1, 2, "tap", "button") << command("tap") << succeededLine(1)
                                             << executing(2, 2, "tap", "button") << command("tap") << succeededLine(2)
                                             << completed());
        QCOMPARE(f.stepStatuses(), (QList<S>{S::success, S::success}));
        QVERIFY(f.succeeded());
    }

    // Two runs asked for back to back run one after the other.
    void aSecondRunWaitsForTheFirst()
    {
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        f.select({stepFrom("s1", tapButton(QStringLiteral("increment_button")))});
        f.markLog();
        const auto first = f.startRun();
        const auto second = f.startRun();
        QVERIFY(f.driveUntil([&] { return first->done && second->done; }));
        // Each runs the copy it was handed when it was asked for.
        QStringList lines = QStringList() << starting() << executing(1, 1, "tap", "button") << command("tap")
                                          << succeededLine(1) << completed();
        QCOMPARE(f.logLines(), lines + lines);
    }

    void waitStepsLastTheirSeconds_data()
    {
        QTest::addColumn<TestStep>("step");
        // The number as the log shows it: the requested seconds, with at least one decimal, before
        // any rounding or limiting. A wait of -3 is logged as "-3.0" but takes no time.
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<std::chrono::milliseconds>("wait");
        QTest::newRow("2.5 s") << stepFrom("s1", waitFor(2.5)) << "2.5" << 2500ms;
        QTest::newRow("0 s") << stepFrom("s1", waitFor(0)) << "0.0" << 0ms;
        // Waits are made of 100 ms checks and round up to the next one: 0.05 s takes 100 ms and
        // 1.25 s takes 1300 ms.
        QTest::newRow("below one check") << stepFrom("s1", waitFor(0.05)) << "0.05" << 100ms;
        QTest::newRow("between checks") << stepFrom("s1", waitFor(1.25)) << "1.25" << 1300ms;
        QTest::newRow("more checks than one batch") << stepFrom("s1", waitFor(7.3)) << "7.3" << 7300ms;
        QTest::newRow("negative") << stepFrom("s1", waitFor(-3)) << "-3.0" << 0ms;
        // Text is accepted as a number, with the spaces around it ignored. Text that is no number,
        // NaN, and a missing value or missing params fall back to 1 s.
        QTest::newRow("params text") << waitWithoutSubject(makeParams({{"value", " 2 "}})) << "2.0" << 2000ms;
        QTest::newRow("params number") << waitWithoutSubject(makeParams({{"value", 1.5}})) << "1.5" << 1500ms;
        QTest::newRow("params not a number") << waitWithoutSubject(makeParams({{"value", "soon"}})) << "1.0" << 1000ms;
        QTest::newRow("params NaN") << waitWithoutSubject(makeParams({{"value", "NaN"}})) << "1.0" << 1000ms;
        QTest::newRow("params without value") << waitWithoutSubject(makeParams({{"other", 4}})) << "1.0" << 1000ms;
        QTest::newRow("no params") << waitWithoutSubject(nullptr) << "1.0" << 1000ms;
    }

    // Runs without any connection, since a wait is carried out by the runner and sends no command.
    // The filtered log confirms this, as the waiting line is the only one from the channel.
    void waitStepsLastTheirSeconds()
    {
        QFETCH(TestStep, step);
        QFETCH(QString, waiting);
        QFETCH(std::chrono::milliseconds, wait);
        RunnerFixture f;
        f.select({step});
        f.markLog();
        const auto duration = f.runToEnd();
        // The pauses around the step are constant, so the row's wait is the only variable part:
        // 2.5 s gives 1000 + 2500 + 1000 + 500 + 125 = 5125 ms.
        QCOMPARE(duration, 1000ms + wait + 1000ms + 500ms + 125ms);
        QCOMPARE(f.logLines().filter(QStringLiteral("DUD Ozerir")),
                 QStringList{QStringLiteral("info | DUD Ozerir: Waiting for %1 seconds...").arg(waiting)});
        QVERIFY(f.succeeded());
    }

    // A run's status changes are saved together: the file is written at
    // most once per step and once more, and ends holding the run's result.
    void aRunOfTwentyStepsWritesTheDocumentAtMostTwentyOneTimes()
    {
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        QList<TestStep> steps;
        for (int i = 1; i <= 20; ++i)
            steps << buildNewStep(findText(QStringLiteral("title_text"))).withStepId(QStringLiteral("s%1").arg(i));
        // The limit on writes is only meaningful with the delay that the store uses by default, so
        // it is set before anything is selected.
        f.store().setSaveDelay(TestCaseStore::kSaveDelay);
        f.select(steps);
        // Lets the save caused by select() go through before the spy is created; otherwise it
        // would count as one of the run's writes.
        f.clock().advance(TestCaseStore::kSaveDelay);
        QCoreApplication::processEvents();
        QSignalSpy saved(&f.store(), &TestCaseStore::documentSaved);

        f.runToEnd();
        QCOMPARE(f.caseStatus(), Case::success);
        // The last status change may still be waiting for its delay, so the clock is moved once
        // more before counting and before the file is read.
        f.clock().advance(TestCaseStore::kSaveDelay);
        QCoreApplication::processEvents();
        // The lower bound matters as well: without it, a run that saved nothing would pass. The
        // message shows the count when the check fails.
        QVERIFY2(saved.size() >= 1 && saved.size() <= 21, qPrintable(QString::number(saved.size())));

        // A second store on the same file reads what was really written, and not what the first
        // one holds in memory.
        SettingsStore reopened(f.settings.settingsFile());
        await(reopened.load());
        const QList<TestCase> stored = loadDocument(reopened);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.constFirst().status(), Case::success);
        QCOMPARE(stored.constFirst().steps().size(), 20);
    }

    // The app crashes between two steps: the next step fails with the
    // client's reason, and the app can connect again and run.
    void theTargetGoingAwayFailsTheStepAndTheAppRecovers()
    {
        // Held by pointer so that the killed target can be replaced by a new one later in the
        // test.
        auto target = std::make_unique<DemoTarget>();
        RunnerFixture f;
        await(f.session().connect(target->httpUri()));
        f.select({stepFrom("s1", tapButton(QStringLiteral("increment_button"))),
                  stepFrom("s2", findButton(QStringLiteral("login_button")))});
        f.markLog();
        const auto run = f.startRun();
        // Stops in the pauses between step 1 and step 2, so no command is in flight when the
        // process is killed and the failure belongs to step 2. Waiting for the process to finish
        // keeps step 2 from still reaching it.
        QVERIFY(f.driveUntil([&] { return f.logLines().contains(succeededLine(1)); }));
        target->process().kill();
        QVERIFY(target->process().waitForFinished());
        QVERIFY(f.driveUntil([&] { return run->done; }));

        const QString cause = QStringLiteral("Engine Error: ext.flutter.tevra_tests.command: (-32000) Service connection disposed");
        const QStringList lines = f.logLines();
        QCOMPARE(lines.mid(lines.size() - 2), failedAt(2, cause));
        QCOMPARE(f.stepStatuses(), (QList<S>{S::success, S::error}));
        QCOMPARE(f.openSheets(), QStringList{failedSheet(2)});
        QVERIFY(!f.runner().isRunning());

        // Dismissing the failure sheet clears the statuses. Without that, step 1 would still be
        // passed and the next run would leave it out.
        f.navigator().trigger(f.topSheetId(), QStringLiteral("dismiss"));
        QCOMPARE(f.stepStatuses(), (QList<S>{S::none, S::none}));
        target = std::make_unique<DemoTarget>();
        // The address is asked for again, since it belongs to the new process.
        await(f.session().connect(target->httpUri()));
        f.markLog();
        f.runToEnd();
        QCOMPARE(f.stepStatuses(), (QList<S>{S::success, S::success}));
        QVERIFY(f.logLines().endsWith(completed()));
        QVERIFY(f.succeeded());
    }

    // A part run sends the commands of its own steps alone, runs a step
    // again that an earlier run left passed, and leaves the other steps'
    // statuses, the test case's status, the sheets and the success flag as
    // they were. Unpaced, it takes no pause, but a Wait still lasts.
    void aPartRunTakesItsStepsOnly_data()
    {
        // Scopes count steps from zero, while the expected lines count from one: oneStep(3, false)
        // is step 4 of 5. The second argument turns the pacing off.
        QTest::addColumn<RunScope>("scope");
        QTest::addColumn<QStringList>("lines");
        // Steps 1 and 2 start as success, 3 and 4 as none, and 5 as error. A status that differs
        // from this start belongs to a step within the scope, and the error on step 5 must survive
        // where it is outside.
        QTest::addColumn<QList<S>>("statuses");
        QTest::addColumn<std::chrono::milliseconds>("duration");
        const QString waiting = QStringLiteral("info | DUD Ozerir: Waiting for 0.5 seconds...");
        const QStringList tap = QStringList() << executing(2, 5, "tap", "button") << command("tap") << succeededLine(2);
        const QStringList fromThird = QStringList() << executing(3, 5, "verify", "text") << command("verify") << succeededLine(3)
                                                    << executing(4, 5, "wait", "wait") << waiting << succeededLine(4)
                                                    << executing(5, 5, "find", "text") << command("find") << succeededLine(5);

        // One paced step has the same pauses as a whole run of one step: 1000 before it, 500 after
        // it, 1000 at the end and 125, together 2625 ms.
        QTest::newRow("one step, paced") << RunScope::oneStep(1) << (QStringList() << partStarting(2, 2) << tap << completed())
                                         << QList<S>{S::success, S::success, S::none, S::none, S::error}
                                         << 1000ms + 1000ms + 500ms + 125ms;
        QTest::newRow("one step, unpaced") << RunScope::oneStep(1, false) << (QStringList() << partStarting(2, 2) << tap << completed())
                                           << QList<S>{S::success, S::success, S::none, S::none, S::error} << 0ms;
        QTest::newRow("a wait, unpaced") << RunScope::oneStep(3, false)
                                         << (QStringList() << partStarting(4, 4) << executing(4, 5, "wait", "wait") << waiting
                                                           << succeededLine(4) << completed())
                                         << QList<S>{S::success, S::success, S::none, S::success, S::error} << 500ms;
        QTest::newRow("the first step alone") << RunScope::oneStep(0)
                                              << (QStringList() << partStarting(1, 1) << executing(1, 5, "find", "button")
                                                                << command("find") << succeededLine(1) << completed())
                                              << QList<S>{S::success, S::success, S::none, S::none, S::error}
                                              << 1000ms + 1000ms + 500ms + 125ms;
        // Steps 3 to 5 take 3 * 1500 ms, plus 500 for the wait, 1000 and 125, which makes 6125 ms.
        // Starting one step earlier adds another 1500 ms, so the next row takes 7625 ms although
        // its first step was already passed.
        QTest::newRow("from the third step") << RunScope::fromStep(2) << (QStringList() << partStarting(3, 5) << fromThird << completed())
                                             << QList<S>(5, S::success) << 3 * 1500ms + 500ms + 1000ms + 125ms;
        QTest::newRow("from a passed step") << RunScope::fromStep(1)
                                            << (QStringList() << partStarting(2, 5) << tap << fromThird << completed())
                                            << QList<S>(5, S::success) << 4 * 1500ms + 500ms + 1000ms + 125ms;
    }

    void aPartRunTakesItsStepsOnly()
    {
        QFETCH(RunScope, scope);
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        f.select({stepFrom("s1", findButton(QStringLiteral("login_button"))).withStatus(S::success),
                  stepFrom("s2", tapButton(QStringLiteral("increment_button"))).withStatus(S::success),
                  stepFrom("s3", verifyContent(QStringLiteral("title_text"), QStringLiteral("Demo Shop"))),
                  stepFrom("s4", waitFor(0.5)),
                  stepFrom("s5", findText(QStringLiteral("title_text"))).withStatus(S::error)});
        f.markLog();
        // Counts openings and not just the state at the end, so a sheet that opened and closed
        // again during the run would be noticed.
        QSignalSpy sheets(&f.navigator(), &RootNavigator::sheetOpened);
        QList<Case> caseStatuses;
        // Records a status only when it differs from the last one noted. The store signals on step
        // changes as well, and both signals may report the same change, so repeats say nothing
        // about the case's status.
        const auto noteCaseStatus = [&] {
            if (caseStatuses.isEmpty() || caseStatuses.constLast() != f.caseStatus())
                caseStatuses << f.caseStatus();
        };
        connect(&f.store(), &TestCaseStore::testCasesChanged, this, noteCaseStatus);
        connect(&f.store(), &TestCaseStore::selectedTestCaseChanged, this, noteCaseStatus);

        const auto started = f.clock().elapsed();
        const auto run = f.startRun(scope);
        QVERIFY(f.runner().isRunning());
        QVERIFY(f.openSheets().isEmpty());
        QVERIFY(f.driveUntil([&] { return run->done; }));
        QVERIFY(!run->failure);
        QTEST(f.clock().elapsed() - started, "duration");
        QTEST(f.logLines(), "lines");
        QTEST(f.stepStatuses(), "statuses");
        // Running while its steps ran, then none again.
        QCOMPARE(caseStatuses, (QList<Case>{Case::running, Case::none}));
        QCOMPARE(sheets.count(), 0);
        QVERIFY(f.openSheets().isEmpty());
        QVERIFY(!f.succeeded());
        QVERIFY(!f.runner().isRunning());
    }

    // The results of a run keep what the steps outside a later part run
    // did; a step failing in a part run is marked failed there, with its
    // failure, and opens no sheet.
    void aPartRunKeepsTheOtherStepsResults()
    {
        DemoTarget target;
        RunnerFixture f;
        await(f.session().connect(target.httpUri()));
        f.select({stepFrom("s1", tapButton(QStringLiteral("increment_button"))),
                  stepFrom("s2", verifyContent(QStringLiteral("counter_text"), QStringLiteral("1"))),
                  stepFrom("s3", findText(QStringLiteral("title_text")))});
        RunResults &results = f.context->runResults();
        const QString caseId = QString::fromLatin1(RunnerFixture::kTestCaseId);
        // A step without any result is reported as skipped, which none of the comparisons below
        // expect, so a lost result fails the test instead of passing for a real one.
        const auto kindOf = [&](const char *stepId) {
            const auto outcome = results.step(caseId, QString::fromLatin1(stepId));
            return outcome ? outcome->kind : StepResult::Kind::skipped;
        };
        f.runToEnd();
        QVERIFY(f.succeeded());
        // "Done" on the success sheet.
        f.store().resetStatuses();
        QVERIFY(!f.succeeded());

        QSignalSpy sheets(&f.navigator(), &RootNavigator::sheetOpened);
        // Taps a second time and brings the counter to 2. The next part run, which verifies 1,
        // fails for that reason; the failure is set up here and not by a wrong step.
        f.runToEnd(RunScope::oneStep(0));
        QCOMPARE(f.stepStatuses(), (QList<S>{S::success, S::none, S::none}));
        f.markLog();
        f.runToEnd(RunScope::oneStep(1, false));

        const QString cause = QStringLiteral("Engine Error: VERIFY Failed: \"counter_text\" shows \"2\", not \"1\"");
        QCOMPARE(f.logLines(), QStringList() << partStarting(2, 2) << executing(2, 3, "verify", "text") << command("verify", false)
                                             << failedAt(2, cause));
        QCOMPARE(f.stepStatuses(), (QList<S>{S::success, S::error, S::none}));
        QCOMPARE(f.caseStatus(), Case::none);
        QCOMPARE(kindOf("s1"), StepResult::Kind::passed);
        QCOMPARE(kindOf("s2"), StepResult::Kind::failed);
        // Dereferences the result directly, which relies on the check on s2 above having passed: a
        // missing result would have ended the test there.
        QCOMPARE(results.step(caseId, QStringLiteral("s2"))->failure, cause);
        // From the whole run before the part runs.
        QCOMPARE(kindOf("s3"), StepResult::Kind::passed);
        // Builds the report for the whole case from results of different runs: s1 and s2 come from
        // the part runs and s3 from the run before them, each in the step order of the case.
        const CaseResult report = results.caseResult(*f.store().selectedTestCase());
        QCOMPARE(report.steps.size(), 3);
        QCOMPARE(report.steps[1].message, cause);
        QCOMPARE(report.steps[2].kind, StepResult::Kind::passed);
        QCOMPARE(sheets.count(), 0);
        QVERIFY(f.openSheets().isEmpty());
        QVERIFY(!f.succeeded());
    }
};

// The tests need an event loop for sockets and timers but no windows: sheets are checked through
// the navigator's list of entries, so a core application is enough.
QTEST_GUILESS_MAIN(TestRunnerTest)
#include "tst_runner.moc"
