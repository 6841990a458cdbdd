/*
 * Drives TestCaseStore the way a user and a test run do, and compares the list in memory with the
 * log, the open sheets, the model signals and the stored document. Tests work through a fixture
 * whose clock is virtual: a run's status changes are written only after kSaveDelay has passed on
 * it, while a user's operation is written by the next turn of the event loop. Other tests start a
 * second program on the same settings, or a helper process that is killed or quits, to see what a
 * later start finds. Damaged documents and failing writes come last.
 */
#include <QAbstractItemModelTester>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <limits>

#include "model/DisplayText.h"
#include "model/Identifiers.h"
#include "model/StoredDocument.h"
#include "store/StoreFixture.h"
#include "store/TestCaseStore.h"
#include "store/UserOperations.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/testcases/RunSucceeded.h"

using namespace tevra;
using testing::StoreFixture;

namespace {

// Adds model checks and short cuts for common set-ups to the shared fixture. The inherited
// constructors also take the text of a stored document, which the store then reads at its start.
struct Fixture : StoreFixture {
    using StoreFixture::StoreFixture;

    // Tests reach the store through here, so both of its models are watched from the first use on.
    // Later calls find the testers already made and add none.
    TestCaseStore &store()
    {
        TestCaseStore &s = context->testCaseStore();
        if (!testers) {
            // A model tester is a QObject and can be neither copied nor moved, so the pair has to
            // build both in place, each from its own tuple of arguments.
            testers = std::make_unique<std::pair<QAbstractItemModelTester, QAbstractItemModelTester>>(
                std::piecewise_construct,
                std::forward_as_tuple(s.testCaseModel(), QAbstractItemModelTester::FailureReportingMode::QtTest),
                std::forward_as_tuple(s.stepModel(), QAbstractItemModelTester::FailureReportingMode::QtTest));
        }
        return s;
    }

    // Relies on the store appending new entries at the end. The reference points into the store's
    // list and holds only until that list changes, so tests that go on to change the store keep a
    // copy.
    const TestCase &add(const QString &title, const QString &description = QString())
    {
        store().addTestCase(title, description);
        return store().testCases().last();
    }

    // A selected test case with `count` Tap steps keyed k0, k1, ...
    TestCase selectedWithSteps(int count)
    {
        store().selectTestCase(add(QStringLiteral("Steps")));
        // Steps go in through addStep(), with its log entries and its limit. A count of 20 would
        // therefore also open the limit sheet, while 19 leaves none.
        for (int i = 0; i < count; ++i)
            store().addStep(buildNewStep(testing::tapButtonState(QStringLiteral("k%1").arg(i))));
        return *store().selectedTestCase();
    }

    // Gives the order of the selected test case's steps in a form that is easy to compare, such as
    // k1, k2, k0. It needs a selection. A step without an argument shows as an empty text, so the
    // positions still match.
    QStringList stepKeys()
    {
        QStringList keys;
        for (const TestStep &step : store().selectedTestCase()->steps())
            keys.append(step.argument().value_or(QString()));
        return keys;
    }

    // Empty until store() is first called. As a member of the derived struct it is destroyed
    // before the base's context, so the testers go before the models they watch.
    std::unique_ptr<std::pair<QAbstractItemModelTester, QAbstractItemModelTester>> testers;
};

// The stored document keeps a test case's status but not its steps'.
QList<TestCase> asStored(const QList<TestCase> &testCases)
{
    QList<TestCase> stored;
    for (const TestCase &testCase : testCases) {
        QList<TestStep> steps;
        for (const TestStep &step : testCase.steps())
            steps.append(step.withStatus(TevraTestStepStatus::none));
        stored.append(testCase.withSteps(steps));
    }
    return stored;
}

} // namespace

class TestCaseStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- test cases ----

    void addingLogsAndSaves()
    {
        Fixture f;
        const TestCase added = f.add(QStringLiteral("Login"), QStringLiteral("signs in"));
        QCOMPARE(added.title(), QStringLiteral("Login"));
        QCOMPARE(added.description(), QStringLiteral("signs in"));
        QVERIFY(added.steps().isEmpty());
        QCOMPARE(f.logMessages(),
                 QStringList{QStringLiteral("Test Case added: Login (ID: %1)").arg(added.testCaseId())});
        QCOMPARE(f.lastLogEntry().title, QStringLiteral("TEVRA_TEST"));
        // New test cases carry no step statuses, so the stored list can equal the one in memory
        // directly, without asStored().
        QCOMPARE(f.storedTestCases(), f.store().testCases());
        QVERIFY(f.openSheets().isEmpty());
    }

    // The notice comes with the tenth test case, not with an attempt at an eleventh. Nine leave no
    // sheet and room for one more; the tenth is kept and saved, opens the sheet and turns
    // canAddTestCase() false.
    void theTenthTestCaseReachesTheLimitAndStays()
    {
        Fixture f;
        for (int i = 1; i <= 9; ++i)
            f.add(QStringLiteral("Case %1").arg(i));
        QVERIFY(f.openSheets().isEmpty());
        QVERIFY(f.store().canAddTestCase());
        f.add(QStringLiteral("Case 10"));
        QCOMPARE(f.openSheets(),
                 QStringList{QStringLiteral(
                     "Limit Reached: You have reached the maximum number of test cases allowed (10).")});
        QCOMPARE(f.store().testCaseCount(), 10);
        QVERIFY(!f.store().canAddTestCase());
        QCOMPARE(f.storedTestCases().size(), 10);
    }

    void editingKeepsIdStepsAndStatus()
    {
        Fixture f;
        const TestCase original = f.selectedWithSteps(2);
        f.store().setTestCaseStatus(original.testCaseId(), TevraTestCaseStatus::error);
        // Read after the status change: the earlier copy still has the status from before it, so
        // it could not show that an edit keeps the error.
        const TestCase before = f.store().testCases().last();
        f.store().editTestCase(before, QStringLiteral("Renamed"), before.description());

        const TestCase after = f.store().testCases().last();
        QCOMPARE(after.testCaseId(), before.testCaseId());
        QCOMPARE(after.title(), QStringLiteral("Renamed"));
        QCOMPARE(after.steps(), before.steps());
        QCOMPARE(after.status(), TevraTestCaseStatus::error);
        QCOMPARE(f.logMessages().last(), QStringLiteral("Test Case edited: Renamed (ID: %1)").arg(after.testCaseId()));
        QCOMPARE(f.storedTestCases(), f.store().testCases());
    }

    // Deleting another test case must leave the selection alone, and only deleting the selected
    // one clears it. The second deletion also empties the list, and the empty list has to be saved
    // like any other.
    void deletingTheSelectedTestCaseClearsTheSelection()
    {
        Fixture f;
        const TestCase first = f.add(QStringLiteral("First"));
        const TestCase second = f.add(QStringLiteral("Second"));
        f.store().selectTestCase(first);
        f.store().deleteTestCase(second);
        QCOMPARE(*f.store().selectedTestCase(), first);
        QCOMPARE(f.logMessages().last(), QStringLiteral("Test Case deleted: \"Second\" (ID: %1)").arg(second.testCaseId()));
        f.store().deleteTestCase(first);
        QVERIFY(!f.store().hasSelection());
        QVERIFY(f.store().testCases().isEmpty());
        QVERIFY(f.storedTestCases().isEmpty());
    }

    // Callers may hand in the store's own entries, which the operation
    // replaces: what it logs afterwards must not read the freed entry.
    void operationsTakeTheStoresOwnEntries()
    {
        Fixture f;
        const TestCase testCase = f.selectedWithSteps(3);
        // Copied before the removal, since the expected message is put together from this step
        // after the store has dropped its own entry.
        const TestStep middle = testCase.steps()[1];
        f.store().removeStep(f.store().selectedTestCase()->steps()[1]);
        QCOMPARE(f.logMessages().last(),
                 QStringLiteral("Test Step removed from \"Steps\" (ID: %1): %2 (Step ID: %3)")
                     .arg(testCase.testCaseId(), stepLogSummary(middle, middle.argument()), middle.stepId()));
        f.store().deleteTestCase(f.store().testCases().last());
        QCOMPARE(f.logMessages().last(), QStringLiteral("Test Case deleted: \"Steps\" (ID: %1)").arg(testCase.testCaseId()));
        QVERIFY(!f.store().hasSelection());
    }

    void appendingAddsWithoutLogOrLimit()
    {
        Fixture f;
        for (int i = 1; i <= 10; ++i)
            f.add(QStringLiteral("Case %1").arg(i));
        // Closes the sheet that the tenth test case opened, so that an empty list of sheets
        // further down shows that appending opened none.
        f.navigator().close();
        const int logged = f.logMessages().size();
        f.store().appendTestCase(TestCase(newStepId(), QStringLiteral("Imported"), QString(), {}));
        QCOMPARE(f.store().testCaseCount(), 11);
        QCOMPARE(f.logMessages().size(), logged);
        QVERIFY(f.openSheets().isEmpty());
        QCOMPARE(f.storedTestCases().last().title(), QStringLiteral("Imported"));
    }

    void aDrawnIdentifierThatIsTakenIsDrawnAgain()
    {
        // Every short identifier but one is taken; whatever the draws give,
        // the new test case must not share one.
        QList<TestCase> taken;
        for (int i = 0; i < 99; ++i)
            taken.append(TestCase(QString::number(i), QStringLiteral("Case %1").arg(i), QString(), {}));
        Fixture f(QString::fromStdString(encodeDocument(taken)));
        // The first round may draw the one short identifier left. The later rounds then start with
        // that one taken as well, and still have to end with an identifier of their own.
        for (int round = 0; round < 3; ++round) {
            const TestCase added = f.add(QStringLiteral("New %1").arg(round));
            // The new test case counts itself, so 1 means that its identifier is unique and 2
            // would mean that another one shares it.
            int sharing = 0;
            for (const TestCase &testCase : f.store().testCases())
                sharing += testCase.testCaseId() == added.testCaseId() ? 1 : 0;
            QCOMPARE(sharing, 1);
        }
    }

    // Spaces are a title like any other to the store: it neither trims them nor turns the test
    // case down.
    void aTitleOfSpacesIsSavedAsTyped()
    {
        Fixture f;
        QCOMPARE(f.add(QStringLiteral("   ")).title(), QStringLiteral("   "));
    }

    // ---- steps ----

    void addingAStepLogsItsSummaryAndSelectsTheNewRecord()
    {
        Fixture f;
        const TestCase testCase = f.add(QStringLiteral("Login"));
        f.store().selectTestCase(testCase);
        f.store().addStep(buildNewStep(testing::tapButtonState(QStringLiteral("submitBtn"))));
        const TestCase after = f.store().testCases().last();
        // Adding a step replaces the test case's record. The copy selected above has no steps, so
        // the selection must have moved on to the new record to equal the list's entry.
        QCOMPARE(*f.store().selectedTestCase(), after);
        QCOMPARE(after.steps().size(), 1);
        const TestStep &step = after.steps().first();
        QCOMPARE(step.argument(), QStringLiteral("submitBtn"));
        QVERIFY(step.enabled());
        QCOMPARE(f.logMessages().last(), QStringLiteral("Test Step added to \"Login\" (ID: %1): %2 (Step ID: %3)")
                                             .arg(testCase.testCaseId(), stepLogSummary(step, step.argument()),
                                                  step.stepId()));
        QCOMPARE(f.lastLogEntry().title, QStringLiteral("TEVRA_STEP"));
        QCOMPARE(f.storedTestCases(), f.store().testCases());
    }

    void theTwentiethStepReachesTheLimitAndStays()
    {
        Fixture f;
        f.selectedWithSteps(19);
        QVERIFY(f.openSheets().isEmpty());
        // With 19 steps there is room for exactly one more. As with test cases, the sheet opens
        // when the limit is reached, and the step that reaches it is kept.
        QVERIFY(f.store().selectedHasRoomForStep());
        f.store().addStep(buildNewStep(testing::tapButtonState()));
        QCOMPARE(f.openSheets(),
                 QStringList{QStringLiteral("Limit Reached: You have reached the maximum number of test steps "
                                            "allowed per test case (20).")});
        QCOMPARE(f.store().selectedStepCount(), 20);
        QVERIFY(!f.store().selectedHasRoomForStep());
        // Without closing the limit sheet first, the check for open sheets after duplicating could
        // not tell an old sheet from a new one.
        f.navigator().close();
        // Duplicating does not consult the limit.
        f.store().duplicateStep(f.store().selectedTestCase()->steps().first());
        QCOMPARE(f.store().selectedStepCount(), 21);
        QVERIFY(f.openSheets().isEmpty());
    }

    void removingAStepLogsIt()
    {
        Fixture f;
        const TestCase testCase = f.selectedWithSteps(3);
        const TestStep middle = testCase.steps()[1];
        f.store().removeStep(middle);
        QCOMPARE(f.stepKeys(), (QStringList{QStringLiteral("k0"), QStringLiteral("k2")}));
        // The list and the selection both show the test case, so an operation on a step has to
        // leave the two equal.
        QCOMPARE(f.store().testCases().last(), *f.store().selectedTestCase());
        QCOMPARE(f.logMessages().last(),
                 QStringLiteral("Test Step removed from \"Steps\" (ID: %1): %2 (Step ID: %3)")
                     .arg(testCase.testCaseId(), stepLogSummary(middle, middle.argument()), middle.stepId()));
        QCOMPARE(f.storedTestCases(), f.store().testCases());
    }

    void togglingKeepsTheStatusAndLogsTheNewState()
    {
        Fixture f;
        const TestCase testCase = f.selectedWithSteps(1);
        const QString stepId = testCase.steps().first().stepId();
        // Gives the step a status other than none, so that a toggle which rebuilt the step from
        // scratch would be noticed.
        f.store().setStepStatus(testCase.testCaseId(), stepId, TevraTestStepStatus::error);
        f.store().toggleStepEnabled(f.store().selectedTestCase()->steps().first());
        QCOMPARE(f.logMessages().last(), QStringLiteral("Test Step Disabled in \"Steps\" (ID: %1): tap (Step ID: %2)")
                                             .arg(testCase.testCaseId(), stepId));
        // Fetched again because the first toggle replaced the step's record. Two toggles bring the
        // step back to enabled, and each logs the state it led to.
        f.store().toggleStepEnabled(f.store().selectedTestCase()->steps().first());
        QCOMPARE(f.logMessages().last(), QStringLiteral("Test Step Enabled in \"Steps\" (ID: %1): tap (Step ID: %2)")
                                             .arg(testCase.testCaseId(), stepId));
        const TestStep step = f.store().selectedTestCase()->steps().first();
        QVERIFY(step.enabled());
        QCOMPARE(step.status(), TevraTestStepStatus::error);
        // The step still has its error status in memory but not in the file, so the list has to go
        // through asStored() before the two can be compared.
        QCOMPARE(f.storedTestCases(), asStored(f.store().testCases()));
    }

    void duplicatingInsertsACopyAfterTheStep()
    {
        Fixture f;
        const TestCase testCase = f.selectedWithSteps(3);
        TestStep original = testCase.steps()[1];
        // Disables the step before it is duplicated. A copy built with default values would be
        // enabled, and the comparison below would show it.
        f.store().toggleStepEnabled(original);
        original = f.store().selectedTestCase()->steps()[1];
        f.store().duplicateStep(original);
        const QList<TestStep> steps = f.store().selectedTestCase()->steps();
        QCOMPARE(f.stepKeys(), (QStringList{"k0", "k1", "k1", "k2"}));
        const TestStep copy = steps[2];
        QVERIFY(copy.stepId() != original.stepId());
        // With the identifier set back to the original's, the two must be equal in everything
        // else, the disabled state included.
        QCOMPARE(copy.withStepId(original.stepId()), original);
        QCOMPARE(f.logMessages().last(), QStringLiteral("Test Step duplicated in \"Steps\" (ID: %1): tap (New Step ID: %2)")
                                             .arg(testCase.testCaseId(), copy.stepId()));
        QCOMPARE(f.storedTestCases(), f.store().testCases());

        const int logged = f.logMessages().size();
        // A step whose identifier is not in the selected test case is ignored: the count stays at
        // 4 and nothing is logged.
        f.store().duplicateStep(TestStep().withStepId(QStringLiteral("missing")));
        QCOMPARE(f.store().selectedStepCount(), 4);
        QCOMPARE(f.logMessages().size(), logged);
    }

    // The new index is a gap in the list as it stands before the step is taken out. Moving 0 to 2
    // in k0 k1 k2 therefore puts k0 behind k1, giving k1 k0 k2, and an index equal to the size,
    // here 3, means the end.
    void movingFollowsTheReorderableListConvention_data()
    {
        QTest::addColumn<int>("oldIndex");
        QTest::addColumn<int>("newIndex");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first to end") << 0 << 3 << QStringList{"k1", "k2", "k0"};
        QTest::newRow("last to front") << 2 << 0 << QStringList{"k2", "k0", "k1"};
        QTest::newRow("first after second") << 0 << 2 << QStringList{"k1", "k0", "k2"};
        QTest::newRow("onto itself") << 1 << 1 << QStringList{"k0", "k1", "k2"};
        // With three steps the old index may run from 0 to 2 and the new one from 0 to 3. This row
        // and the next go one past each range and must leave the order as it is.
        QTest::newRow("old index out of range") << 3 << 0 << QStringList{"k0", "k1", "k2"};
        QTest::newRow("new index out of range") << 0 << 4 << QStringList{"k0", "k1", "k2"};
    }

    void movingFollowsTheReorderableListConvention()
    {
        QFETCH(int, oldIndex);
        QFETCH(int, newIndex);
        QFETCH(QStringList, expected);
        Fixture f;
        f.selectedWithSteps(3);
        const int logged = f.logMessages().size();
        QSignalSpy moved(f.store().stepModel(), &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(f.store().stepModel(), &QAbstractItemModel::modelReset);
        f.store().moveStep(oldIndex, newIndex);
        QCOMPARE(f.stepKeys(), expected);
        QCOMPARE(f.store().testCases().last(), *f.store().selectedTestCase());
        QCOMPARE(f.logMessages().size(), logged);
        // A move that changes nothing must stay silent as well. In the other rows a single
        // rowsMoved signal is allowed, so that a view can carry the row over instead of rebuilding
        // its list.
        const bool unchanged = expected == QStringList{"k0", "k1", "k2"};
        QCOMPARE(moved.size(), unchanged ? 0 : 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(f.storedTestCases(), f.store().testCases());
    }

    // Adding a test case does not select it, so each call here meets a store without a selection
    // and has to return without touching the list.
    void stepOperationsWithoutSelectionDoNothing()
    {
        Fixture f;
        f.add(QStringLiteral("Unselected"));
        const QList<TestCase> before = f.store().testCases();
        f.store().moveStep(0, 1);
        f.store().resetStatuses();
        f.store().addStep(buildNewStep(testing::tapButtonState()));
        f.store().removeStepWithId(QStringLiteral("x"));
        QCOMPARE(f.store().testCases(), before);
    }

    // ---- run results ----

    void aStatusChangeRedrawsOneRow()
    {
        // The test case under test stands between two others, at row 1. A signal for the first or
        // last row would thus be told apart from the right one.
        Fixture f;
        f.add(QStringLiteral("Other"));
        const TestCase testCase = f.selectedWithSteps(3);
        f.add(QStringLiteral("Last"));
        QSignalSpy caseRows(f.store().testCaseModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy stepRows(f.store().stepModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy caseReset(f.store().testCaseModel(), &QAbstractItemModel::modelReset);
        QSignalSpy stepsRemoved(f.store().stepModel(), &QAbstractItemModel::rowsRemoved);

        f.store().setStepStatus(testCase.testCaseId(), testCase.steps()[1].stepId(), TevraTestStepStatus::running);
        QCOMPARE(stepRows.size(), 1);
        // The first argument of the first dataChanged signal is the top left index, whose row must
        // be that of the middle step.
        QCOMPARE(stepRows.first().first().toModelIndex().row(), 1);
        QCOMPARE(f.store().stepModel()->index(1).data(StepListModel::StatusRole).toString(), QStringLiteral("running"));
        // A step's status is part of its test case, so the list of test cases redraws that one row
        // too.
        QCOMPARE(caseRows.size(), 1);
        QCOMPARE(caseRows.first().first().toModelIndex().row(), 1);

        f.store().setTestCaseStatus(testCase.testCaseId(), TevraTestCaseStatus::running);
        QCOMPARE(caseRows.size(), 2);
        QCOMPARE(f.store().testCaseModel()->index(1).data(TestCaseListModel::StatusRole).toString(),
                 QStringLiteral("running"));
        // The change of the test case's own status does not touch its steps, so the count of step
        // signals stays at 1.
        QCOMPARE(stepRows.size(), 1);
        QCOMPARE(caseReset.size(), 0);
        QCOMPARE(stepsRemoved.size(), 0);
        QCOMPARE(f.store().selectedTestCase()->status(), TevraTestCaseStatus::running);
        QCOMPARE(f.storedTestCases(), asStored(f.store().testCases()));
    }

    void resettingClearsRunResultsWithoutSaving()
    {
        Fixture f;
        const TestCase testCase = f.selectedWithSteps(2);
        f.store().setStepStatus(testCase.testCaseId(), testCase.steps()[0].stepId(), TevraTestStepStatus::success);
        f.store().setStepStatus(testCase.testCaseId(), testCase.steps()[1].stepId(), TevraTestStepStatus::error);
        f.store().setTestCaseStatus(testCase.testCaseId(), TevraTestCaseStatus::error);
        // Set by hand so that the reset has something to clear; otherwise the check for false
        // below could pass without any reset.
        f.context->runSucceeded().set(true);
        // Taken once the test case is marked as failed, so the stored document says error. It must
        // still say so after the reset, although the list in memory then says none.
        const QList<TestCase> saved = f.storedTestCases();
        QSignalSpy stepRows(f.store().stepModel(), &QAbstractItemModel::dataChanged);

        f.store().resetStatuses();
        const TestCase reset = *f.store().selectedTestCase();
        QCOMPARE(reset.status(), TevraTestCaseStatus::none);
        for (const TestStep &step : reset.steps())
            QCOMPARE(step.status(), TevraTestStepStatus::none);
        QCOMPARE(f.store().testCases().last(), reset);
        QVERIFY(!f.context->runSucceeded().value());
        // Both steps had a status to clear, one success and one error, so each of them sends its
        // own signal.
        QCOMPARE(stepRows.size(), 2);
        QCOMPARE(f.storedTestCases(), saved);
    }

    // Resetting has to start from the record as edited. If it put back the one that was selected
    // at first, the title would return to "Old".
    void resettingAfterAnEditKeepsTheNewTitle()
    {
        Fixture f;
        const TestCase testCase = f.add(QStringLiteral("Old"));
        f.store().selectTestCase(testCase);
        f.store().editTestCase(testCase, QStringLiteral("New"), QString());
        f.store().resetStatuses();
        QCOMPARE(f.store().testCases().last().title(), QStringLiteral("New"));
    }

    void theErrorSheetsDismissResetsTheRunResults()
    {
        Fixture f;
        const TestCase testCase = f.selectedWithSteps(1);
        f.store().setTestCaseStatus(testCase.testCaseId(), TevraTestCaseStatus::error);
        f.context->runSucceeded().set(true);
        const int sheet = openNotificationSheet(f.context->rootNavigator(), f.context->testCaseStore(), ErrorNotification{QStringLiteral("T"), QStringLiteral("M")});
        // Dismissing does two things that are checked apart: the sheet closes, and the store
        // handed to it clears the status and the success flag.
        f.navigator().trigger(sheet, QStringLiteral("dismiss"));
        QVERIFY(f.openSheets().isEmpty());
        QCOMPARE(f.store().selectedTestCase()->status(), TevraTestCaseStatus::none);
        QVERIFY(!f.context->runSucceeded().value());
    }

    // ---- what the views see ----

    void qmlFollowsTheStoreThroughThePageBackends()
    {
        Fixture f;
        // Makes any warning fail the test, so a binding that cannot find its property is noticed
        // even where the value would happen to fit.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlEngine engine;
        // Has to come before the component is created, since the bindings read the program's
        // objects as soon as they are first evaluated.
        f.context->provideTo(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport TevraTests\nQtObject {\n"
                          "  property int count: TestCaseListScreen.testCaseCount\n"
                          "  property bool canAdd: TestCaseListScreen.canAddTestCase\n"
                          "  property string title: TestCaseDetails.title\n"
                          "  property int steps: TestCaseDetails.stepCount\n"
                          "  property bool succeeded: RunSucceeded.value\n"
                          "}",
                          QUrl());
        // Declared after the engine, so it is destroyed before it.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("count").toInt(), 0);
        // The object exists already, so the new values can reach its properties only through
        // change signals that make the bindings run again.
        f.selectedWithSteps(2);
        QCOMPARE(object->property("count").toInt(), 1);
        QCOMPARE(object->property("title").toString(), QStringLiteral("Steps"));
        QCOMPARE(object->property("steps").toInt(), 2);
        // Starts at 1 because "Steps" is already in the list; nine more bring it to the limit of
        // ten.
        for (int i = 1; i < SettingsLimits::kMaxTestCases; ++i)
            f.add(QStringLiteral("Case %1").arg(i));
        QVERIFY(!object->property("canAdd").toBool());
        f.context->runSucceeded().set(true);
        QVERIFY(object->property("succeeded").toBool());
    }

    void theProgressSheetLoads()
    {
        Fixture f;
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlEngine engine;
        f.context->provideTo(engine);
        // Files in the program's resources load at once, so the component is ready to create
        // without waiting for a status change.
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/TevraTests/ImportExportProgressSheet.qml")));
        std::unique_ptr<QObject> sheet(component.createWithInitialProperties(
            {{QStringLiteral("title"), QStringLiteral("Importing Test Case")},
             {QStringLiteral("message"), QStringLiteral("Reading selected file...")},
             {QStringLiteral("animation"), QStringLiteral("import")}}));
        QVERIFY2(sheet, qPrintable(component.errorString()));
        QVERIFY(sheet->property("implicitHeight").toDouble() >= 200);
    }

    // ---- the stored document ----

    void aFreshStartReadsWhatTheRunWrote()
    {
        Fixture f;
        f.selectedWithSteps(3);
        // Leaves the order k1, k0, k2, so the step disabled below at position 2 is k2. Order,
        // enabled state and a second test case all have to survive the restart.
        f.store().moveStep(0, 2);
        f.add(QStringLiteral("Second"));
        f.store().toggleStepEnabled(f.store().selectedTestCase()->steps()[2]);
        const QList<TestCase> written = f.store().testCases();
        f.letSavesFallDue();

        // The first program is still alive and shares no list with this one, so what the second
        // shows must have come from the settings.
        auto restarted = testing::makeTestProgram();
        testing::await(restarted->settingsStore().load());
        QCOMPARE(restarted->testCaseStore().testCases(), written);
        QVERIFY(restarted->rootNavigator().sheets()->entries().isEmpty());
    }

    void aRunsStatusChangesAreWrittenOnceAfterTheDelay()
    {
        Fixture f;
        const TestCase testCase = f.selectedWithSteps(3);
        const QList<TestCase> before = f.storedTestCases();
        QCOMPARE(before, asStored(f.store().testCases()));
        // Connected after the set-up has been stored, so it counts only the saves that the status
        // changes below bring about.
        QSignalSpy saved(&f.store(), &TestCaseStore::documentSaved);

        const QString id = testCase.testCaseId();
        f.store().setTestCaseStatus(id, TevraTestCaseStatus::running);
        f.store().setStepStatus(id, testCase.steps()[1].stepId(), TevraTestStepStatus::running);
        f.store().setStepStatus(id, testCase.steps()[1].stepId(), TevraTestStepStatus::success);
        f.store().setTestCaseStatus(id, TevraTestCaseStatus::success);
        // Stops one millisecond short of the delay. Turning the event loop gives a due save the
        // chance to run, so a count of 0 shows that the four changes are still waiting and the
        // file is as before.
        f.clock().advance(TestCaseStore::kSaveDelay - std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        QCOMPARE(saved.size(), 0);
        QCOMPARE(f.fileTestCases(), before);

        // The last millisecond makes the save due. Four status changes lead to one write, which
        // holds the final state, success, and not the running state in between.
        f.clock().advance(std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(f.fileTestCases(), asStored(f.store().testCases()));
        QCOMPARE(f.fileTestCases().constFirst().status(), TevraTestCaseStatus::success);

        // Nothing changed since: nothing more is written.
        f.letSavesFallDue();
        QCOMPARE(saved.size(), 1);
    }

    // Takes the names from the shared list, so an operation added there is tested here and in the
    // kill test without further work.
    void whatTheUserDidIsInTheFileByTheNextTurn_data()
    {
        QTest::addColumn<QString>("operation");
        for (const QString &name : testing::userOperationNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    // No virtual time passes: the file holds the change once the event loop
    // has turned, with the status change that was still waiting for its
    // delay, and that delay then writes nothing more.
    void whatTheUserDidIsInTheFileByTheNextTurn()
    {
        QFETCH(QString, operation);
        Fixture f;
        const TestCase testCase = f.selectedWithSteps(3);
        // Gets the saves of the set-up out of the way. One still waiting would be counted with
        // those of the operation.
        f.letSavesFallDue();
        // Leaves a save waiting for its delay. The operation's own write has to take this status
        // along and cancel the need for a second one.
        f.store().setTestCaseStatus(testCase.testCaseId(), TevraTestCaseStatus::error);
        QSignalSpy saved(&f.store(), &TestCaseStore::documentSaved);

        testing::applyUserOperation(f.store(), operation);
        QCoreApplication::processEvents();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(f.fileTestCases(), asStored(f.store().testCases()));
        f.letSavesFallDue();
        QCOMPARE(saved.size(), 1);
    }

    void aKillRightAfterAUserOperationLosesNothing_data()
    {
        // Called directly, it fills the table of this test, so both tests run the same operations.
        whatTheUserDidIsInTheFileByTheNextTurn_data();
    }

    // A real process, killed with SIGKILL 50 ms after the operation returned
    // (no quit, no destructors); the next start reads the change.
    void aKillRightAfterAUserOperationLosesNothing()
    {
        QFETCH(QString, operation);
        Fixture f;
        f.selectedWithSteps(3);
        f.add(QStringLiteral("Other"));
        // The helper reads this file at its start and works on the first test case in it, so the
        // three steps must be on disk before it runs.
        f.letSavesFallDue();
        const QList<TestCase> before = f.store().testCases();

        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(TEVRA_STORE_QUIT_HELPER),
                     {f.settings.settingsFile(), QStringLiteral("kill"), operation});
        QVERIFY(helper.waitForFinished(60000));
        // Death by a signal counts as a crash. A helper that returned early, as it does with 2 for
        // a mode it does not know, would end normally and fail here.
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        // Read before the operation is repeated below, because that writes to the same file and
        // would hide what the helper left.
        const QList<TestCase> stored = f.fileTestCases();

        // The same operation here gives what the file must hold.
        f.store().selectTestCase(f.store().testCases().constFirst());
        testing::applyUserOperation(f.store(), operation);
        const QList<TestCase> expected = asStored(f.store().testCases());
        QCOMPARE(stored.size(), expected.size());
        // Catches a helper that died before anything was written, which would leave the file as it
        // was.
        QVERIFY(stored != asStored(before));
        // Identifiers made in the helper differ from ours; compare the rest.
        for (qsizetype i = 0; i < stored.size(); ++i) {
            QCOMPARE(stored[i].title(), expected[i].title());
            QCOMPARE(stored[i].steps().size(), expected[i].steps().size());
            for (qsizetype j = 0; j < stored[i].steps().size(); ++j) {
                QCOMPARE(stored[i].steps()[j].argument(), expected[i].steps()[j].argument());
                QCOMPARE(stored[i].steps()[j].enabled(), expected[i].steps()[j].enabled());
            }
        }
    }

    // The app ends when its event loop returns and the context with its
    // holders goes; a save still waiting for its delay is written then.
    void aSavePendingWhenTheAppQuitsIsWritten()
    {
        testing::TemporarySettings settings;
        const QString file = settings.path() + QStringLiteral("/prefs.ini");
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(TEVRA_STORE_QUIT_HELPER),
                     {file, QStringLiteral("quit"), QStringLiteral("Written at quit")});
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        // The helper returns 2 when its arguments are wrong, so 0 means that it ran through to the
        // end of its event loop.
        QCOMPARE(helper.exitCode(), 0);
        // The file did not hold the status change when the loop returned.
        QCOMPARE(helper.readAllStandardOutput().trimmed(), QByteArray("pending"));

        SettingsStore reopened(file);
        testing::await(reopened.load());
        const QList<TestCase> stored = loadDocument(reopened);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.constFirst().title(), QStringLiteral("Written at quit"));
        // The helper wrote the test case before it set this status, so success can only have come
        // from the save that was still waiting.
        QCOMPARE(stored.constFirst().status(), TevraTestCaseStatus::success);
    }

    void aFailedWriteIsLogged()
    {
        Fixture f;
        f.selectedWithSteps(0);
        StepDraft endless;
        endless.action = TevraTestAction::wait;
        endless.elementType = TevraTestElementType::wait;
        endless.criteria = TevraTestCriteria::waitFor;
        // Infinity cannot be written as JSON, so this one step makes every save of the list fail.
        endless.set(StepFieldId::waitSeconds, std::numeric_limits<double>::infinity());
        f.store().addStep(buildNewStep(endless));
        f.letSavesFallDue();
        // The failure is logged only when the save has run, some turns of the event loop later, so
        // the check is repeated until the message appears.
        QTRY_VERIFY(f.logMessages().last().startsWith(QStringLiteral("Failed to save test cases: ")));
        QCOMPARE(f.lastLogEntry().level, LogLevel::error);
        // The list in memory keeps the step.
        QCOMPARE(f.store().selectedStepCount(), 1);
    }

    void aFailedPreferencesWriteIsLogged()
    {
        testing::TemporarySettings settings;
        // A plain file stands where the settings path needs a folder, so the settings file below
        // it cannot be created and each write fails.
        QFile blocker(settings.path() + QStringLiteral("/not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto context = testing::makeTestProgram([&blocker](ProgramOptions &chosen) {
            chosen.preferencesFile = blocker.fileName() + QStringLiteral("/prefs.ini");
        });
        testing::await(context->settingsStore().load());
        // This program is built without the fixture, so the test sets up logging itself, with a
        // console writer that keeps the messages out of the test's output.
        context->loggingEnabled().toggle();
        context->logStore().setConsoleWriter([](std::string_view) {});
        TestCaseStore &store = context->testCaseStore();
        store.addTestCase(QStringLiteral("Kept in memory"), QString());
        // The cast relies on the test program being built with a virtual clock. Advancing it makes
        // any save due without real waiting.
        static_cast<VirtualClock &>(context->clock()).advance(TestCaseStore::kSaveDelay);
        const auto &history = context->logStore().history();
        QTRY_VERIFY(history.back().message->startsWith(QStringLiteral("Failed to save test cases: ")));
        QCOMPARE(history.back().level, LogLevel::error);
        QCOMPARE(store.testCaseCount(), 1);
    }

    void anUnreadableDocumentIsKeptAndReported()
    {
        // Breaks off in the middle of a text, as a write that was cut short would leave it.
        const QString broken = QStringLiteral("[{\"testCaseId\":\"1\",\"title\":\"half written");
        Fixture f(broken);
        QVERIFY(f.store().testCases().isEmpty());
        const QString key = QStringLiteral("tevra_saved_test_cases_unreadable");
        QCOMPARE(f.store().rescueKey(), key);
        // The text is kept character by character under a key of its own, and both the log entry
        // and the sheet name that key, so the user can find it.
        QCOMPARE(f.storedText(key), broken);
        QCOMPARE(f.lastLogEntry().level, LogLevel::error);
        QVERIFY(f.lastLogEntry().message->contains(key));
        const QStringList sheets = f.openSheets();
        QCOMPARE(sheets.size(), 1);
        QVERIFY(sheets.first().startsWith(QStringLiteral("Saved Test Cases Unreadable: ")));
        QVERIFY(sheets.first().contains(key));

        // Once kept, the document follows the empty list: the next start
        // tells nothing and keeps nothing.
        QVERIFY(f.storedTestCases().isEmpty());
        QCOMPARE(f.storedText(QString::fromLatin1(prefkeys::kSavedTestCases)), QStringLiteral("[]"));
        auto restarted = testing::makeTestProgram();
        testing::await(restarted->settingsStore().load());
        QVERIFY(restarted->testCaseStore().rescueKey().isEmpty());
        QVERIFY(restarted->rootNavigator().sheets()->entries().isEmpty());

        // Saves replace the document, not the kept copy.
        f.add(QStringLiteral("After"));
        QCOMPARE(f.storedTestCases().size(), 1);
        QCOMPARE(f.storedText(key), broken);
    }

    void aSecondUnreadableDocumentDoesNotReplaceTheFirstCopy()
    {
        Fixture f(QStringLiteral("first broken"));
        f.store();
        // Lets the first store finish its own writes. An empty list still waiting to be saved
        // could otherwise replace the second broken text.
        QCoreApplication::processEvents();
        f.writeStoredDocument(QStringLiteral("second broken"));

        auto restarted = testing::makeTestProgram();
        testing::await(restarted->settingsStore().load());
        TestCaseStore &store = restarted->testCaseStore();
        // The plain key is taken by the first copy, so the second goes under the same name with _2
        // added, and both texts stay.
        QCOMPARE(store.rescueKey(), QStringLiteral("tevra_saved_test_cases_unreadable_2"));
        QCOMPARE(f.storedText(QStringLiteral("tevra_saved_test_cases_unreadable")), QStringLiteral("first broken"));
        QCOMPARE(f.storedText(QStringLiteral("tevra_saved_test_cases_unreadable_2")), QStringLiteral("second broken"));
    }

    // Empty text counts as nothing saved, unlike other text that is not JSON, so neither row may
    // leave a rescue key or open a sheet.
    void aReadableOrMissingDocumentIsNotReported_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty list") << "[]";
        QTest::newRow("empty text") << "";
    }

    void aReadableOrMissingDocumentIsNotReported()
    {
        QFETCH(QString, stored);
        Fixture f(stored);
        QVERIFY(f.store().testCases().isEmpty());
        QVERIFY(f.store().rescueKey().isEmpty());
        QVERIFY(f.openSheets().isEmpty());
    }
};

// The sheet tests load QML with visual items, which needs a GUI application rather than the plain
// core one.
QTEST_MAIN(TestCaseStoreTest)
#include "tst_testcasestore.moc"
