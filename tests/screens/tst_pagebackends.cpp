/*
 * Drives the page, sheet and form backends directly from C++, with no QML loaded, and checks their
 * answers against the store behind them. A test usually builds a Fixture, puts test cases or steps
 * in its store, constructs the backend on parts taken from the fixture's context, then acts on one
 * side and reads the other. Signal spies are created right before the action they measure, so
 * their counts leave out the setup. The fixture has to be declared before the backend, since
 * locals are destroyed in reverse order and the backend works on the fixture's objects. Tests with
 * several cases take their rows from a matching _data slot.
 */
#include <QSignalSpy>
#include <QTest>

#include "connection/ConnectivityStatus.h"
#include "core/SettingsLimits.h"
#include "runner/RunProgress.h"
#include "runner/RunResults.h"
#include "store/TestCaseListModel.h"
#include "ui/sheets/RunReportSheets.h"
#include "runner/StepRecorder.h"
#include "runner/TestRunner.h"
#include "store/StoreFixture.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/details/TestCaseDetails.h"
#include "ui/sheets/RunningTestsProgress.h"
#include "ui/sheets/UsageDataConsent.h"
#include "ui/shell/ConnectionIndicator.h"
#include "ui/testcases/RunSucceeded.h"
#include "ui/testcases/TestCaseForm.h"
#include "ui/testcases/TestCaseListScreen.h"
#include "ui/testcases/TestCaseTransfer.h"

using namespace tevra;
using testing::StoreFixture;

// cardsTellTheRunState passes this list type through a data column, which goes through Qt's
// meta-type system. The macro specializes a Qt template, so it has to stay at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(QList<tevra::TevraTestStepStatus>)

namespace {

// The backends built through their constructors on a store with its
// preferences in a temporary folder; no window.
struct Fixture : StoreFixture {
    // The reference belongs to the fixture's context, so it must not be kept beyond the fixture.
    TestCaseStore &store() { return context->testCaseStore(); }

    // Gathers what the details page needs from one context, so that the page, the runner and the
    // store in a test see the same state.
    TestCaseDetails::Parts detailsParts()
    {
        // The list is matched by position, so its order has to follow the declaration of Parts. A
        // new part there needs its entry at the same place here.
        return {store(),
                context->testRunner(),
                context->currentConnectivity(),
                navigator(),
                context->runSucceeded(),
                context->animationRuntime(),
                context->tapLocationMemory(),
                context->widgetInspector(),
                context->widgetPicking(),
                context->logStore(),
                context->runResults(),
                context->runReportSheets(),
                context->suiteRun(),
                context->stepRecorder()};
    }

    // A selected test case "Steps" with `count` Tap steps keyed k0, k1, ...
    void selectWithSteps(int count)
    {
        // The new case is selected before the loop because addStep names no test case: the steps
        // go to the selected one. With a count of 0 the case stays selected and empty.
        store().selectTestCase(store().addTestCase(QStringLiteral("Steps"), QString()));
        for (int i = 0; i < count; ++i)
            store().addStep(buildNewStep(testing::tapButtonState(QStringLiteral("k%1").arg(i))));
    }

    // Gives the order of the steps as the store holds it now, which lets the reordering tests
    // compare against a plain list such as k0, k2, k1.
    QStringList stepKeys()
    {
        // A selection is required, since the result of selectedTestCase() is dereferenced
        // unchecked. A step without an argument gives an empty string, so the list keeps one entry
        // per step.
        QStringList keys;
        for (const TestStep &step : store().selectedTestCase()->steps())
            keys.append(step.argument().value_or(QString()));
        return keys;
    }
};

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, running it once per row. State does not carry over between rows, as fixtures are locals
// of the test functions.
class PageBackendsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- the add/edit test case form ----

    void titleChecks_data()
    {
        // The rows run against the stored titles "Login", "SignUp" and " Padded ". The typed title
        // is compared without its outer spaces and without regard to case, while emptiness is
        // judged on the text as typed: three spaces count as not empty.
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("notEmpty");
        QTest::addColumn<bool>("exists");
        QTest::newRow("add: other case and spaces") << false << " login " << true << true;
        QTest::newRow("add: upper case") << false << "LOGIN" << true << true;
        QTest::newRow("add: new title") << false << "Logout" << true << false;
        QTest::newRow("add: spaces only") << false << "   " << true << false;
        QTest::newRow("add: empty") << false << "" << false << false;
        // The record being edited is left out of the duplicate check; otherwise a form could not
        // be saved with its title unchanged.
        QTest::newRow("edit: own title") << true << " login " << true << false;
        QTest::newRow("edit: another case's title") << true << "signup" << true << true;
        // Stored titles are not trimmed.
        QTest::newRow("add: stored title has spaces") << false << "Padded" << true << false;
    }

    void titleChecks()
    {
        // The login record is kept because the editing rows build their form from it. The other
        // two records exist to be collided with, or, for the padded one, to show that no collision
        // occurs.
        QFETCH(bool, editing);
        QFETCH(QString, typed);
        QFETCH(bool, notEmpty);
        QFETCH(bool, exists);
        Fixture f;
        const TestCase login = f.store().addTestCase(QStringLiteral("Login"), QString());
        f.store().addTestCase(QStringLiteral("SignUp"), QString());
        f.store().addTestCase(QStringLiteral(" Padded "), QString());
        // The constructor chosen decides whether the form adds or edits. The form is held by
        // pointer because a QObject cannot be copied, and both branches must give the same type.
        const auto form = editing ? std::make_unique<TestCaseForm>(f.store(), login)
                                  : std::make_unique<TestCaseForm>(f.store());
        QCOMPARE(form->editing(), editing);
        QSignalSpy checksChanged(form.get(), &TestCaseForm::checksChanged);
        form->editTitle(typed);
        QCOMPARE(form->titleNotEmpty(), notEmpty);
        QCOMPARE(form->titleExists(), exists);
        // Saving needs both checks to pass. Adding " login " gives true and not true, so it is
        // refused; editing Login with the same text gives true and not false, so it is allowed.
        QCOMPARE(form->canSave(), notEmpty && !exists);
        // The signal is required just for adding rows that end in a duplicate, where titleExists
        // must have turned from false to true. The other rows make no claim about it.
        if (!editing && exists)
            QVERIFY(!checksChanged.isEmpty());
    }

    void aTestCaseAddedMeanwhileMakesTheTitleExist()
    {
        Fixture f;
        TestCaseForm form(f.store());
        form.editTitle(QStringLiteral("Checkout"));
        QVERIFY(form.canSave());
        // Created after the title was typed, so the single signal expected below comes from the
        // store's change alone. The form therefore has to listen to the store and not merely check
        // on typing.
        QSignalSpy checksChanged(&form, &TestCaseForm::checksChanged);
        f.store().addTestCase(QStringLiteral("checkout"), QString());
        QVERIFY(form.titleExists());
        QCOMPARE(checksChanged.size(), 1);
        // The save checks the title again and refuses. The count stays 1, which is the case added
        // directly to the store.
        QVERIFY(!form.save());
        QCOMPARE(f.store().testCaseCount(), 1);
    }

    void savingAddsOrEditsTheRecordAsItIsNow()
    {
        Fixture f;
        TestCaseForm adding(f.store());
        QCOMPARE(adding.heading(), QStringLiteral("Add Test Case"));
        // A form with no title refuses to save but remains usable: the same object saves once a
        // title is typed.
        QVERIFY(!adding.save());
        adding.editTitle(QStringLiteral("Login"));
        adding.editDescription(QStringLiteral("signs in"));
        QVERIFY(adding.save());
        // This is a copy taken before any step exists. The edit form below starts from it, so a
        // save that wrote the copy back would lose the step added in between.
        const TestCase added = f.store().testCases().last();
        QCOMPARE(added.title(), QStringLiteral("Login"));
        QCOMPARE(added.description(), QStringLiteral("signs in"));

        // The form starts from the record it edits; the save keeps the steps
        // the record has at saving time.
        TestCaseForm editing(f.store(), added);
        QCOMPARE(editing.heading(), QStringLiteral("Edit Test Case"));
        QCOMPARE(editing.title(), QStringLiteral("Login"));
        QCOMPARE(editing.description(), QStringLiteral("signs in"));
        f.store().selectTestCase(added);
        f.store().addStep(buildNewStep(testing::tapButtonState(QStringLiteral("k0"))));
        editing.editTitle(QStringLiteral("Sign in"));
        QVERIFY(editing.save());
        QCOMPARE(f.store().testCaseCount(), 1);
        const TestCase edited = f.store().testCases().last();
        // An edit keeps the id and replaces the title in place, and the description that was not
        // touched survives. The one step shows that the save merged into the current record.
        QCOMPARE(edited.testCaseId(), added.testCaseId());
        QCOMPARE(edited.title(), QStringLiteral("Sign in"));
        QCOMPARE(edited.description(), QStringLiteral("signs in"));
        QCOMPARE(edited.steps().size(), 1);
        QCOMPARE(f.storedTestCases(), f.store().testCases());
    }

    void theDraftsKeepTheirLimits_data()
    {
        // The title column selects which of the two drafts a row exercises. The limits are 50 for
        // the title and 100 for the description, with a row at the limit and one past it for both.
        QTest::addColumn<bool>("title");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("title at its limit") << true << 50 << 50;
        QTest::newRow("title past its limit") << true << 60 << 50;
        QTest::newRow("description at its limit") << false << 100 << 100;
        QTest::newRow("description past its limit") << false << 101 << 100;
    }

    void theDraftsKeepTheirLimits()
    {
        QFETCH(bool, title);
        QFETCH(int, typed);
        QFETCH(int, kept);
        Fixture f;
        TestCaseForm form(f.store());
        // Both signals have the same pointer type, so one spy can serve either field.
        QSignalSpy changed(&form, title ? &TestCaseForm::titleChanged : &TestCaseForm::descriptionChanged);
        const QString text(typed, u'x');
        if (title)
            form.editTitle(text);
        else
            form.editDescription(text);
        QCOMPARE((title ? form.title() : form.description()).size(), kept);
        // A field showing the longer text hears of the shortened one.
        QCOMPARE(changed.size(), typed > kept ? 2 : 1);
    }

    // ---- the list page ----

    void theListPageFollowsTheStoreAndItsLimit()
    {
        Fixture f;
        TestCaseListScreen screen({f.navigator(), f.store(), f.context->testCaseTransfer(), f.context->suiteRun(),
                                   f.context->testRunner(), f.context->currentConnectivity(),
                                   f.context->runReportSheets()});
        QSignalSpy changed(&screen, &TestCaseListScreen::testCasesChanged);
        // Counting from 1 adds one case fewer than the limit, which leaves room for exactly one
        // more.
        for (int i = 1; i < SettingsLimits::kMaxTestCases; ++i)
            f.store().addTestCase(QStringLiteral("Case %1").arg(i), QString());
        QVERIFY(screen.canAddTestCase());
        // On the page, adding opens a sheet and does not itself create a record. The sheet is
        // closed again so that the later checks for open sheets start from none.
        screen.addTestCase();
        QCOMPARE(f.openSheets().size(), 1);
        f.navigator().close();
        f.store().addTestCase(QStringLiteral("Last"), QString());
        f.navigator().close(); // the limit notification
        QCOMPARE(screen.testCaseCount(), SettingsLimits::kMaxTestCases);
        QCOMPARE(screen.testCases()->rowCount(), SettingsLimits::kMaxTestCases);
        // One signal per stored case: the loop gives the limit minus one, and "Last" gives the
        // final one. Opening and closing the sheet must not add to it.
        QCOMPARE(changed.size(), SettingsLimits::kMaxTestCases);
        QVERIFY(!screen.canAddTestCase());
        screen.addTestCase();
        QVERIFY(f.openSheets().isEmpty());
        // A card whose test case has gone does nothing.
        screen.deleteTestCase(QStringLiteral("missing"));
        screen.editTestCase(QStringLiteral("missing"));
        QVERIFY(f.openSheets().isEmpty());
    }

    // ---- the details page ----

    void keyboardReorders_data()
    {
        // The by column is a signed distance in rows, negative meaning up. A move that would leave
        // the list is expected to change nothing and not to wrap round.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("by");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first down") << 0 << 1 << QStringList{"k1", "k0", "k2"};
        QTest::newRow("last up") << 2 << -1 << QStringList{"k0", "k2", "k1"};
        QTest::newRow("first up, past the top") << 0 << -1 << QStringList{"k0", "k1", "k2"};
        QTest::newRow("last down, past the end") << 2 << 1 << QStringList{"k0", "k1", "k2"};
    }

    void keyboardReorders()
    {
        QFETCH(int, row);
        QFETCH(int, by);
        QFETCH(QStringList, expected);
        Fixture f;
        f.selectWithSteps(3);
        TestCaseDetails details(f.detailsParts());
        QSignalSpy moved(details.steps(), &QAbstractItemModel::rowsMoved);
        // The page takes a step's id, so the row is turned into an id from the store's current
        // order before the move.
        details.shiftStep(f.store().selectedTestCase()->steps()[row].stepId(), by);
        QCOMPARE(f.stepKeys(), expected);
        // A refused move must also be silent: the model may not report rowsMoved when the order
        // stayed k0, k1, k2.
        const bool unchanged = expected == QStringList{"k0", "k1", "k2"};
        QCOMPARE(moved.size(), unchanged ? 0 : 1);
    }

    // Each row tells what the latest run did with the step and how long its
    // command took, while the step's status still holds that result.
    void rowsShowTheLatestRunsResults()
    {
        QFETCH(qint64, millis);
        QFETCH(QString, passedText);
        Fixture f;
        f.selectWithSteps(3);
        TestCaseDetails details(f.detailsParts());
        StepResultRows &rows = *details.rows();
        // A copy of the case as it was before the run. The step ids used below are read from it
        // and stay valid while the store updates its own record.
        const TestCase testCase = *f.store().selectedTestCase();
        const QString id = testCase.testCaseId();
        const auto stepId = [&](int n) { return testCase.steps()[n].stepId(); };
        const auto text = [&](int row) { return rows.data(rows.index(row, 0), StepResultRows::ResultTextRole).toString(); };
        const auto shot = [&](int row) { return rows.data(rows.index(row, 0), StepResultRows::HasScreenshotRole).toBool(); };
        QCOMPARE(text(0), QString());

        TestRunner &runner = f.context->testRunner();
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        // The test emits the runner's signals itself, so no command is executed and the durations
        // are exact. The order follows a real run: the run starts, then a step starts before it
        // passes or fails. The third step gets no signal and must stay blank.
        Q_EMIT runner.runStarted(testCase, RunScope{});
        Q_EMIT runner.stepStarted(id, stepId(0));
        Q_EMIT runner.stepPassed(id, stepId(0), std::chrono::milliseconds(millis));
        Q_EMIT runner.stepStarted(id, stepId(1));
        Q_EMIT runner.stepFailed(id, stepId(1), StepFailure{StepFailure::Kind::actionFailed, QStringLiteral("TAP Failed")},
                                 std::chrono::milliseconds(5010));
        Q_EMIT runner.stepScreenshotTaken(id, stepId(1), QStringLiteral("/tmp/shot.png"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(text(0), passedText);
        QCOMPARE(text(1), QStringLiteral("Failed · 5.01 s"));
        QCOMPARE(text(2), QString());
        // The extra parentheses are needed because the preprocessor splits macro arguments at
        // commas inside braces.
        QCOMPARE((QList<bool>{shot(0), shot(1), shot(2)}), (QList<bool>{false, true, false}));
        QCOMPARE(rows.roleNames().value(StepResultRows::ResultTextRole), QByteArray("resultText"));
        // The list card says the same of the whole test case.
        QCOMPARE(runStateText(*f.store().selectedTestCase()), QStringLiteral("Failed"));

        // Cleared results ("Dismiss") no longer show.
        f.store().resetStatuses();
        // The rows keep no text of their own past a reset: once the step's status is cleared, both
        // its result and its screenshot mark disappear, although the run did report them.
        QCOMPARE(text(0), QString());
        QVERIFY(!shot(1));
        QCOMPARE(runStateText(*f.store().selectedTestCase()), QStringLiteral("Not run"));
    }
    void rowsShowTheLatestRunsResults_data()
    {
        // Durations are shown in seconds with two decimals, as 1420 ms gives 1.42 and 100 ms gives
        // 0.10. For 4 ms that would read 0.00, so three decimals are used, and 0 ms is given as
        // below the smallest value shown.
        QTest::addColumn<qint64>("millis");
        QTest::addColumn<QString>("passedText");
        QTest::newRow("a second and more") << qint64(1420) << QStringLiteral("Passed · 1.42 s");
        QTest::newRow("a tenth") << qint64(100) << QStringLiteral("Passed · 0.10 s");
        QTest::newRow("a few milliseconds") << qint64(4) << QStringLiteral("Passed · 0.004 s");
        QTest::newRow("no time at all") << qint64(0) << QStringLiteral("Passed · < 0.001 s");
    }

    // What a card says of a run: from the test case's status and its steps'.
    void cardsTellTheRunState()
    {
        QFETCH(TevraTestCaseStatus, caseStatus);
        QFETCH(QList<TevraTestStepStatus>, stepStatuses);
        QFETCH(QString, expected);
        QList<TestStep> steps;
        // No store is needed here: withStatus returns a step carrying the status, and the text is
        // worked out from the values alone.
        for (const TevraTestStepStatus status : stepStatuses)
            steps.append(TestStep().withStatus(status));
        QCOMPARE(runStateText(TestCase(QStringLiteral("c"), QStringLiteral("T"), QString(), steps).withStatus(caseStatus)),
                 expected);
    }
    void cardsTellTheRunState_data()
    {
        using C = TevraTestCaseStatus;
        using St = TevraTestStepStatus;
        QTest::addColumn<TevraTestCaseStatus>("caseStatus");
        QTest::addColumn<QList<TevraTestStepStatus>>("stepStatuses");
        QTest::addColumn<QString>("expected");
        QTest::newRow("never run") << C::none << QList<St>{St::none, St::none} << QStringLiteral("Not run");
        QTest::newRow("a step running") << C::running << QList<St>{St::success, St::running} << QStringLiteral("Running");
        // A failed step outweighs the case's own status, so the card reads Failed even while the
        // case is still marked running.
        QTest::newRow("a step failed") << C::running << QList<St>{St::success, St::error} << QStringLiteral("Failed");
        QTest::newRow("passed") << C::success << QList<St>{St::success, St::success} << QStringLiteral("Passed");
    }

    void aDropWhereTheRowWasWritesNothing()
    {
        Fixture f;
        f.selectWithSteps(3);
        TestCaseDetails details(f.detailsParts());
        // Created after the steps were added, so that it counts writes caused by the drop and not
        // those of the setup.
        QSignalSpy listChanged(&f.store(), &TestCaseStore::testCasesChanged);
        // The position is 1.2 times the height of 70, that is 84, which lies between 70 and 140,
        // where row 1 already is. Nothing may be written to the store.
        details.dropStep(f.store().selectedTestCase()->steps()[1].stepId(), 70 * 1.2, 70);
        QCOMPARE(listChanged.size(), 0);
        QCOMPARE(f.stepKeys(), (QStringList{"k0", "k1", "k2"}));
        // Here 2.6 times 70 is 182, between 140 and 210, so the step from row 1 lands in row 2 and
        // k2 moves up.
        details.dropStep(f.store().selectedTestCase()->steps()[1].stepId(), 70 * 2.6, 70);
        QCOMPARE(f.stepKeys(), (QStringList{"k0", "k2", "k1"}));
    }

    void theToolbarFollowsSelectionConnectionAndLimit()
    {
        Fixture f;
        TestCaseDetails details(f.detailsParts());
        // The page is built with nothing selected, which rules out both adding and running.
        QVERIFY(!details.canAddStep());
        QVERIFY(!details.canRunSteps());
        QSignalSpy selection(&details, &TestCaseDetails::selectionChanged);
        f.selectWithSteps(1);
        QVERIFY(!selection.isEmpty());
        QCOMPARE(details.title(), QStringLiteral("Steps"));
        QCOMPARE(details.stepCount(), 1);
        QVERIFY(details.canAddStep());
        // A selected case with a step is enough for adding, but running also needs a connection.
        QVERIFY(!details.canRunSteps());
        QSignalSpy changed(&details, &TestCaseDetails::changed);
        f.context->currentConnectivity().set(ConnectivityStatus::success);
        QCOMPARE(changed.size(), 1);
        QVERIFY(details.canRunSteps());
        // One step exists already, so counting from 1 ends exactly at the limit. Reaching it stops
        // adding but must not stop running.
        for (int i = 1; i < SettingsLimits::kMaxStepsPerTestCase; ++i)
            f.store().addStep(buildNewStep(testing::tapButtonState()));
        QVERIFY(!details.canAddStep());
        QVERIFY(details.canRunSteps());
    }

    void goingBackKeepsTheSelectionAndLowersTheSuccessFlag()
    {
        Fixture f;
        f.selectWithSteps(1);
        TestCaseDetails details(f.detailsParts());
        // The flag is raised by hand, as no run takes place, so that going back has something to
        // lower.
        f.context->runSucceeded().set(true);
        details.backToTestCases();
        QCOMPARE(f.navigator().location(), QString::fromLatin1(RootNavigator::kTestCaseList));
        QVERIFY(!f.context->runSucceeded().value());
        QVERIFY(f.store().hasSelection());
    }

    // ---- sheets and the status indicator ----

    void theRunningSheetFollowsTheRunAndTheSelection()
    {
        Fixture f;
        RunProgress &progress = f.context->runProgress();
        // Built before anything is selected, so the total of 3 has to arrive through the store's
        // change and not from the constructor.
        RunningTestsProgress running({progress, f.store()});
        QSignalSpy finished(&running, &RunningTestsProgress::finishedChanged);
        QSignalSpy total(&running, &RunningTestsProgress::totalChanged);
        f.selectWithSteps(3);
        QCOMPARE(running.total(), 3);
        QVERIFY(!total.isEmpty());
        progress.set(2);
        QCOMPARE(running.finished(), 2);
        QCOMPARE(finished.size(), 1);
    }

    void theIndicatorShowsTheConnectivity_data()
    {
        // Both flags are false for none and for failure; the label and the colour tell those two
        // apart. The colours are written in lower case because QColor::name() returns them that
        // way.
        QTest::addColumn<ConnectivityStatus>("status");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("none") << ConnectivityStatus::none << false << false << "No connection" << "#5d5d5d";
        QTest::newRow("connecting") << ConnectivityStatus::connecting << false << true << "Connecting..." << "#417dc4";
        QTest::newRow("connected") << ConnectivityStatus::success << true << false << "Connected" << "#7eba00";
        QTest::newRow("failed") << ConnectivityStatus::failure << false << false << "Disconnected" << "#bb4040";
    }

    void theIndicatorShowsTheConnectivity()
    {
        QFETCH(ConnectivityStatus, status);
        QFETCH(bool, connected);
        QFETCH(bool, connecting);
        QFETCH(QString, label);
        QFETCH(QString, color);
        Fixture f;
        CurrentConnectivity &connectivity = f.context->currentConnectivity();
        ConnectionIndicator indicator(connectivity);
        connectivity.set(status);
        QCOMPARE(indicator.connected(), connected);
        QCOMPARE(indicator.connecting(), connecting);
        QCOMPARE(indicator.label(), label);
        QCOMPARE(indicator.color().name(), color);
    }

    void theConsentSwitchMovesOnceTheChoiceIsStored()
    {
        Fixture f;
        TelemetryEnabled &telemetry = f.context->telemetryEnabled();
        UsageDataConsent consent(telemetry);
        QVERIFY(!consent.telemetryOn());
        QSignalSpy changed(&consent, &UsageDataConsent::telemetryOnChanged);
        consent.chooseTelemetry(true);
        // The choice takes effect asynchronously, so the check runs the event loop until the
        // switch moves or the wait times out.
        QTRY_VERIFY(consent.telemetryOn());
        QCOMPARE(changed.size(), 1);
        // A second store opened on the same file shows that the choice reached the disk and not
        // just the memory of the first. The load has to finish before the value is read.
        SettingsStore stored(f.settings.settingsFile());
        testing::await(stored.load());
        // Comparing with an optional tells a stored true from a key that is absent.
        QCOMPARE(stored.getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)), std::optional<bool>(true));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(PageBackendsTest)
#include "tst_pagebackends.moc"
