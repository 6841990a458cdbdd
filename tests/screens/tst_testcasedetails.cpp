/*
 * Exercises the details page of one selected test case, from its empty state to a list of a
 * hundred steps. Tests select a case in the store, show the page, act on it with mouse or keys,
 * and then compare the store's step order or flags with what the rows show. Steps are told apart
 * by their argument, so an order reads as a list such as key2, key3, key1. Items are found by
 * accessible name, and those names carry the row's current number, so the same name can mean
 * another step after a move. The store is often checked at once, the view with a retry.
 */
#include <QApplication>
#include <QQuickItem>
#include <QTest>

#include "AuthoringWindow.h"
#include "connection/ConnectivityStatus.h"
#include "model/StepForms.h"
#include "ui/details/TestCaseDetails.h"
#include "ui/testcases/RunSucceeded.h"

using namespace std::chrono_literals;

using namespace tevra;
using testing::AuthoringWindow;

namespace {

using A = TevraTestAction;
using E = TevraTestElementType;
using C = TevraTestCriteria;

QString details() { return QString::fromLatin1(RootNavigator::kTestCaseDetails); }

// Selects a test case "Checkout" with steps tapping the given keys.
void selectTestCase(AuthoringWindow &app, const QStringList &keys)
{
    QList<TestStep> steps;
    for (const QString &key : keys)
        steps << testing::tapButtonStep(key);
    app.selectTestCase(steps);
}

// The steps' arguments in store order. A test case must be selected, since the result is
// dereferenced directly.
QStringList keysOf(TestCaseStore &store)
{
    QStringList keys;
    // A step without an argument gives an empty entry, so indexes in the result still match step
    // indexes.
    for (const TestStep &step : store.selectedTestCase()->steps())
        keys << step.argument().value_or(QString());
    return keys;
}

// Keys count from 1 to match the row labels: numbered(3) gives key1, key2, key3, and "Step 1"
// starts out with key1.
QStringList numbered(int count)
{
    QStringList keys;
    for (int i = 1; i <= count; ++i)
        keys << QStringLiteral("key%1").arg(i);
    return keys;
}

// A missing item counts as disabled, so a negated check also passes when no such item exists.
bool isEnabled(AuthoringWindow &app, const QString &name)
{
    QQuickItem *item = app.driver().findByAccessibleName(name);
    return item && item->isEnabled();
}

} // namespace

// Qt Test calls the private slots in order of declaration, and runs a slot once per row of the
// _data slot with its name. Tests that need a window build their own, so no state passes from one
// to the next.
class TestCaseDetailsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    void emptyTestCaseOffersTheFirstStep()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        selectTestCase(app, {});
        app.context->currentConnectivity().set(ConnectivityStatus::success);
        QVERIFY(app.show(details()));
        QVERIFY(app.waitForName(QStringLiteral("No Test Steps Available")));
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("0 Test Steps")));
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Checkout")));
        // Connectivity is already successful here, so it is the lack of steps alone that keeps the
        // run button disabled.
        QVERIFY(!isEnabled(app, QStringLiteral("Run Steps")));
        QVERIFY(isEnabled(app, QStringLiteral("Add Test Step")));
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Running Steps")));
        app.settle();
        QVERIFY(app.driver().screenshot(QStringLiteral("testcasedetails-empty")));
        // The button inside the empty state leads to the step editor, as "Add Test Step" in the
        // toolbar does.
        QVERIFY(app.driver().click(QStringLiteral("Create First Test Step")));
        QVERIFY(app.waitFor(QStringLiteral("stepEditorDialog")));
    }

    // Adding depends on the step count and running on the connection: three steps without a
    // connection can be added to but not run, while 20 steps can be run but not added to.
    void toolbarEnabling_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<bool>("canRun");
        QTest::newRow("steps, not connected") << 3 << false << true << false;
        QTest::newRow("steps, connected") << 3 << true << true << true;
        QTest::newRow("at the limit") << 20 << true << false << true;
    }

    void toolbarEnabling()
    {
        QFETCH(int, steps);
        QFETCH(bool, connected);
        QFETCH(bool, canAdd);
        QFETCH(bool, canRun);
        testing::TemporarySettings settings;
        AuthoringWindow app;
        selectTestCase(app, numbered(steps));
        QVERIFY(app.show(details()));
        QVERIFY(app.waitForName(QStringLiteral("%1 Test Steps").arg(steps)));
        // Checked before the status is set, so each row also proves that the button starts
        // disabled and is enabled by the change, without the page being shown again.
        QVERIFY(!isEnabled(app, QStringLiteral("Run Steps")));
        if (connected)
            app.context->currentConnectivity().set(ConnectivityStatus::success);
        QCOMPARE(isEnabled(app, QStringLiteral("Add Test Step")), canAdd);
        QCOMPARE(isEnabled(app, QStringLiteral("Run Steps")), canRun);
        // A disabled button does nothing, an enabled one opens the editor.
        app.driver().clickItem(app.driver().findByAccessibleName(QStringLiteral("Add Test Step")));
        // The sheet count is read straight after the click, so the editor has to be registered
        // with the navigator synchronously.
        QCOMPARE(app.navigator().openSheetCount(), canAdd ? 1 : 0);
    }

    void theRowMenuDuplicatesTogglesAndDeletes()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        // Twenty is the count at which adding is disabled, so the duplicate below makes 21.
        selectTestCase(app, numbered(20));
        QVERIFY(app.show(details()));
        QQuickItem *row = app.waitForName(QStringLiteral("Step 1"));
        QVERIFY(row);
        app.settle();

        // Duplicating goes past the limit that disables adding.
        app.driver().rightClickItem(row);
        QVERIFY(app.waitForName(QStringLiteral("Duplicate")));
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Disable")));
        QVERIFY(app.driver().screenshot(QStringLiteral("testcasedetails-menu")));
        QVERIFY(app.driver().click(QStringLiteral("Duplicate")));
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("21 Test Steps")));
        // The copy goes right behind its source, not to the end: key1, key1, key2. "Step 2" is
        // therefore the copy from here on.
        QCOMPARE(keysOf(app.store()).mid(0, 3), (QStringList{"key1", "key1", "key2"}));

        // Disabling dims the row, and the menu then offers "Enable".
        row = app.waitForName(QStringLiteral("Step 2"));
        QVERIFY(row);
        // The previous menu must be gone before the next right click, or the wait for "Disable"
        // could find the old menu's entry.
        QTRY_VERIFY(!app.driver().findByAccessibleName(QStringLiteral("Duplicate")));
        app.driver().rightClickItem(row);
        QVERIFY(app.waitForName(QStringLiteral("Disable")));

        QVERIFY(app.driver().click(QStringLiteral("Disable")));
        // Index 1 is the row labelled "Step 2", as labels count from 1.
        QTRY_VERIFY(!app.store().selectedTestCase()->steps().at(1).enabled());
        // The dimming is on the card, not on the row item, and it is compared without a retry, so
        // it has to take effect together with the store's change.
        QCOMPARE(app.stepCard(2)->opacity(), 0.35);
        QTRY_VERIFY(!app.driver().findByAccessibleName(QStringLiteral("Duplicate")));
        // The same row pointer serves for this click and the later ones, so toggling a step must
        // not replace its row item.
        app.driver().rightClickItem(row);
        QVERIFY(app.waitForName(QStringLiteral("Enable")));
        QVERIFY(app.driver().click(QStringLiteral("Enable")));
        QTRY_VERIFY(app.store().selectedTestCase()->steps().at(1).enabled());
        QCOMPARE(app.stepCard(2)->opacity(), 1.0);

        // "Delete" asks first; "No" keeps the step, "Yes" removes it.
        QTRY_VERIFY(!app.driver().findByAccessibleName(QStringLiteral("Enable")));
        app.driver().rightClickItem(row);
        QVERIFY(app.waitForName(QStringLiteral("Delete")));
        QVERIFY(app.driver().click(QStringLiteral("Delete")));
        QVERIFY(app.waitForName(QStringLiteral("Are you sure you want to delete the selected test step?")));
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Delete Test Step")));
        app.settle();
        QVERIFY(app.driver().click(QStringLiteral("No")));
        // The sheet has to be closed before the row's delete button is clicked, as it would
        // otherwise lie over the page.
        QTRY_COMPARE(app.navigator().openSheetCount(), 0);
        QCOMPARE(app.store().selectedStepCount(), 21);
        // The row's own button asks the same question as the menu entry. Step 3 is key2 at this
        // point, which is why key3 follows the two key1 entries afterwards.
        QVERIFY(app.driver().click(QStringLiteral("Delete Step 3")));
        QVERIFY(app.waitForName(QStringLiteral("Delete Test Step")));
        app.settle();
        QVERIFY(app.driver().click(QStringLiteral("Yes")));
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("20 Test Steps")));
        QCOMPARE(keysOf(app.store()).mid(0, 3), (QStringList{"key1", "key1", "key3"}));
    }

    // Distances are in rows from where the drag starts. Moving row 0 down by 0.7 takes its bottom
    // edge to 1.7, past the middle of the next row at 1.5, so they swap; moving row 1 by 0.3 takes
    // it to 2.3, short of 2.5, so nothing changes.
    void dragByTheHandleReorders_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<double>("rows"); // how far the pointer goes, in rows
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first below the last") << 0 << 2.8 << QStringList{"key2", "key3", "key1"};
        QTest::newRow("last to the top") << 2 << -2.4 << QStringList{"key3", "key1", "key2"};
        QTest::newRow("not past a middle") << 1 << 0.3 << QStringList{"key1", "key2", "key3"};
        QTest::newRow("one down") << 0 << 0.7 << QStringList{"key2", "key1", "key3"};
    }

    void dragByTheHandleReorders()
    {
        QFETCH(int, from);
        QFETCH(double, rows);
        QFETCH(QStringList, order);
        testing::TemporarySettings settings;
        AuthoringWindow app;
        selectTestCase(app, numbered(3));
        QVERIFY(app.show(details()));
        QVERIFY(app.waitForName(QStringLiteral("Step 3")));
        app.play(1600ms); // the page's and the rows' staggered entrances
        // Accessible names count from 1 and the data column from 0, hence the added one.
        QQuickItem *handle = app.driver().findByAccessibleName(QStringLiteral("Reorder Step %1").arg(from + 1));
        QVERIFY(handle);
        QQuickItem *row = app.driver().findByAccessibleName(QStringLiteral("Step %1").arg(from + 1));
        // The distance from one row's top to the next, with a gap of 10 between rows. Were a row
        // 60 high, the pitch would be 70 and 2.8 rows would be 196 pixels.
        const qreal pitch = row->height() + 10;
        // Mouse events are sent to the window, so the middle of the handle is converted from item
        // to scene coordinates.
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(app.window(), Qt::LeftButton, Qt::NoModifier, start);
        const int steps = 12;
        // The pointer travels in twelve small moves with a frame after each, so the page sees a
        // drag in progress and not one jump. The product is a double before it is divided, so no
        // integer division drops the fractions of the way.
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(app.window(), start + QPoint(0, int(rows * pitch * i / steps)));
            app.play(16ms);
        }
        // Only the "first below the last" row meets both conditions. The picture has to be taken
        // before the release, while the row is still lifted.
        if (from == 0 && rows > 2)
            QVERIFY(app.driver().screenshot(QStringLiteral("testcasedetails-drag")));
        QTest::mouseRelease(app.window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, int(rows * pitch)));
        // Compared without a retry: the release itself must write the new order to the store.
        QCOMPARE(keysOf(app.store()), order);
        // The rows show the new order.
        QTRY_COMPARE(app.driver().findByAccessibleName(QStringLiteral("Step 1"))->property("stepId").toString(),
                     app.store().selectedTestCase()->steps().first().stepId());
    }

    // Up and Down move the step by one place, and do nothing at the ends of the list.
    void theHandleMovesItsStepWithTheArrowKeys()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        selectTestCase(app, numbered(3));
        QVERIFY(app.show(details()));
        QQuickItem *handle = app.waitForName(QStringLiteral("Reorder Step 1"));
        QVERIFY(handle);
        app.settle();
        // Key events go to the item with the active focus, so the handle needs it before the first
        // key press.
        handle->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(app.window(), Qt::Key_Up);
        QCOMPARE(keysOf(app.store()), (QStringList{"key1", "key2", "key3"}));
        // The focus stays with the step as it moves.
        QTest::keyClick(app.window(), Qt::Key_Down);
        QTest::keyClick(app.window(), Qt::Key_Down);
        // Two presses carry key1 from the first place over the second to the third. Had the focus
        // stayed with the first place, the second press would have moved key2 instead.
        QCOMPARE(keysOf(app.store()), (QStringList{"key2", "key3", "key1"}));
        QTest::keyClick(app.window(), Qt::Key_Down);
        QCOMPARE(keysOf(app.store()), (QStringList{"key2", "key3", "key1"}));

        QTest::keyClick(app.window(), Qt::Key_Up);
        // Going up from the last place swaps key1 with key3 only, so the way back is one place per
        // press as well.
        QCOMPARE(keysOf(app.store()), (QStringList{"key2", "key1", "key3"}));
    }

    // Positions are the gaps between three rows, 0 above the first and 3 below the last, counted
    // with the dragged row still in the list. For row 1 both 1 and 2 would thus leave it in place.
    void dropPositions_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<double>("rowTop"); // in rows
        QTest::addColumn<int>("position");
        QTest::newRow("in place") << 1 << 1.0 << 2;
        QTest::newRow("first below the last") << 0 << 2.6 << 3;
        QTest::newRow("far below") << 0 << 9.0 << 3;
        QTest::newRow("bottom edge past the next middle") << 0 << 0.6 << 2;
        QTest::newRow("bottom edge short of it") << 0 << 0.4 << 1;
        QTest::newRow("top edge past the previous middle") << 2 << 1.4 << 1;
        QTest::newRow("top edge short of it") << 2 << 1.6 << 2;
        QTest::newRow("far above") << 2 << -5.0 << 0;
    }

    void dropPositions()
    {
        QFETCH(int, from);
        QFETCH(double, rowTop);
        QFETCH(int, position);
        // With 70 per row, row 0 at 0.6 has its top at 42 and its bottom edge at 112, past the
        // next middle at 105, which gives 2. At 0.4 the edge is at 98, which gives 1. Far values
        // stay within 0 and 3.
        QCOMPARE(reorderDropPosition(from, rowTop * 70, 70, 3), position);
    }

    void backKeepsTheSelectionAndLowersSuccess()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        selectTestCase(app, numbered(1));
        QVERIFY(app.show(details()));
        QVERIFY(app.waitForName(QStringLiteral("Back to My Test Cases")));
        QVERIFY(app.driver().click(QStringLiteral("Back to My Test Cases")));
        QCOMPARE(app.navigator().location(), QString::fromLatin1(RootNavigator::kTestCaseList));
        QVERIFY(!app.context->runSucceeded().value());
        // Leaving the page does not deselect: the store still has the same test case selected on
        // the list page.
        QCOMPARE(app.store().selectedTitle(), QStringLiteral("Checkout"));
    }

    // A hundred steps are far above the limit for adding, which shows that the page displays
    // longer test cases that already exist.
    void hundredStepsScrollToTheEnd()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        selectTestCase(app, numbered(100));
        QVERIFY(app.show(details()));
        QVERIFY(app.waitForName(QStringLiteral("100 Test Steps")));
        auto *list = app.driver().findByObjectName(QStringLiteral("stepList"));
        QVERIFY(list);
        app.settle();
        // Called by name, as the list is only known here as a QQuickItem. A list view creates rows
        // near its viewport, so "Step 100" need not exist before this.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QVERIFY(app.waitForName(QStringLiteral("Step 100")));
        // Rows that come into view later show at once.
        QTRY_COMPARE(app.driver().findByAccessibleName(QStringLiteral("Step 100"))->opacity(), 1.0);
    }

    // Puts four different row looks into one picture: passed, disabled, running and failed, each
    // set directly in the store without a run.
    void screenshotsInBothAppearances()
    {
        // Settings and window are built anew in each pass, so the dark pass starts without the
        // steps of the light one.
        for (const bool dark : {false, true}) {
            testing::TemporarySettings settings;
            AuthoringWindow app(dark);
            selectTestCase(app, {QStringLiteral("email_field"), QStringLiteral("submit")});
            StepDraft wait;
            wait.action = A::wait;
            wait.elementType = E::wait;
            wait.criteria = C::waitFor;
            wait.set(StepFieldId::waitSeconds, 2.5);
            app.store().addStep(buildNewStep(wait));
            StepDraft scroll;
            scroll.action = A::scroll;
            scroll.elementType = E::listView;
            scroll.criteria = C::untilVisible;
            scroll.set(StepFieldId::scrollKey, QStringLiteral("products"));
            scroll.set(StepFieldId::scrollItemKey, QStringLiteral("product_42"));
            app.store().addStep(buildNewStep(scroll));
            // New steps start enabled, so one toggle disables the "submit" step.
            app.store().toggleStepEnabled(app.store().selectedTestCase()->steps().at(1));
            // Taken after both additions and the toggle, so the indexes below cover all four
            // steps. Index 1 gets no status, as it stands for the disabled look.
            const auto steps = app.store().selectedTestCase()->steps();
            const QString id = app.store().selectedTestCaseId();
            app.store().setStepStatus(id, steps.at(0).stepId(), TevraTestStepStatus::success);
            app.store().setStepStatus(id, steps.at(2).stepId(), TevraTestStepStatus::running);
            app.store().setStepStatus(id, steps.at(3).stepId(), TevraTestStepStatus::error);
            QVERIFY(app.show(details()));
            QVERIFY(app.waitForName(QStringLiteral("Step 4")));
            app.play(1400ms);
            QVERIFY(app.driver().screenshot(dark ? QStringLiteral("testcasedetails-dark")
                                                 : QStringLiteral("testcasedetails")));
        }
    }
};

QTEST_MAIN(TestCaseDetailsTest)
#include "tst_testcasedetails.moc"
