/*
 * Walks through the list of test cases, its add and edit dialog, its confirmations and the page
 * for choosing a creation method. Tests fill the store directly where only the starting state
 * matters, and go through the dialog where typing, key handling or saving is the subject. The
 * dialog's form object holds the drafts, so tests compare it with the typed text before saving and
 * the store with it afterwards. The navigator's sheet count tells whether a dialog or notification
 * is open: 0 after a successful save, 1 while saving is refused or when a notification takes the
 * dialog's place.
 */
#include <QApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include "AuthoringWindow.h"
#include "ui/testcases/ChosenCreationMethod.h"
#include "ui/testcases/TestCaseActions.h"
#include "ui/testcases/TestCaseForm.h"

using namespace std::chrono_literals;

using namespace tevra;
using testing::AuthoringWindow;

namespace {

QString list() { return QString::fromLatin1(RootNavigator::kTestCaseList); }

// The list page with its add dialog open and `name` typed in the name field.
bool addDialogWithName(AuthoringWindow &app, const QString &name)
{
    // The order matters: the page has to be shown and its button found before the dialog can be
    // opened. The first failure ends the chain, and the caller's QVERIFY reports the false.
    if (!app.show(list()) || !app.waitForName(QStringLiteral("Add Test Case"))
        || !app.openTestCaseDialog(QStringLiteral("Add Test Case")))
        return false;
    // No field is clicked first, so this relies on the dialog opening with the focus in the name
    // field.
    app.type(name);
    return true;
}

} // namespace

class TestCaseListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    void emptyListOffersTheFirstTestCase()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        QVERIFY(app.show(list()));
        QVERIFY(app.waitForName(QStringLiteral("No Test Cases Available")));
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("0 Test Cases")));
        app.settle();
        QVERIFY(app.driver().screenshot(QStringLiteral("testcaselist-empty")));
        QVERIFY(app.driver().click(QStringLiteral("Create First Test Case")));
        QVERIFY(app.waitFor(QStringLiteral("testCaseDialog")));
        QVERIFY(app.testCaseForm());
        // The same form serves for adding and editing; the button of the empty state has to open
        // it for adding.
        QVERIFY(!app.testCaseForm()->editing());
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Add Test Case")));
    }

    void addingTypesTheNameAndSavesWithEnter()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        QVERIFY(addDialogWithName(app, QStringLiteral("Login")));
        // A QPointer turns null when the form is destroyed, which lets the test watch the form go
        // away without keeping a dangling pointer.
        const QPointer<TestCaseForm> form = app.testCaseForm();
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("Login"));
        // Tab leads from the name to the description, so the text typed next must not end up in
        // the title.
        QTest::keyClick(app.window(), Qt::Key_Tab);
        app.type(QStringLiteral("Signs in"));
        QCOMPARE(form->description(), QStringLiteral("Signs in"));
        QVERIFY(app.driver().screenshot(QStringLiteral("testcasedialog-add")));
        // Enter in the name field saves (in the description it breaks the line).
        QTest::keyClick(app.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(app.window(), Qt::Key_Return);
        // The sheet is off the navigator's list at once, while the form itself may live a little
        // longer, so only its destruction is awaited with a retry.
        QCOMPARE(app.navigator().openSheetCount(), 0);
        QCOMPARE(app.store().testCaseCount(), 1);
        QCOMPARE(app.store().testCases().first().title(), QStringLiteral("Login"));
        QCOMPARE(app.store().testCases().first().description(), QStringLiteral("Signs in"));
        // The drafts go with the dialog.
        QTRY_VERIFY(!form);
        // The label has no singular form, so one test case reads "1 Test Cases".
        QVERIFY(app.waitForName(QStringLiteral("1 Test Cases")));
        QVERIFY(app.waitForName(QStringLiteral("Login")));
    }

    // Titles are compared without regard to letter case or surrounding spaces, so " login "
    // collides with "Login". While editing, the test case's own title does not count as a
    // duplicate, but another's does.
    void theDuplicateTitleWarningBlocksSaving_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warned");
        QTest::newRow("add, other letter case") << false << QStringLiteral(" login ") << true;
        QTest::newRow("add, new name") << false << QStringLiteral("Checkout") << false;
        QTest::newRow("edit, own title") << true << QStringLiteral("Login") << false;
        QTest::newRow("edit, another's title") << true << QStringLiteral("SEARCH") << true;
    }

    void theDuplicateTitleWarningBlocksSaving()
    {
        QFETCH(bool, editing);
        QFETCH(QString, typed);
        QFETCH(bool, warned);
        testing::TemporarySettings settings;
        AuthoringWindow app;
        // Two titles are needed: "Login" is the one being edited and "Search" the one it can
        // collide with.
        for (const QString &title : {QStringLiteral("Login"), QStringLiteral("Search")}) {
            app.addTestCase(title);
        }
        QVERIFY(app.show(list()));
        QVERIFY(app.waitForName(QStringLiteral("Login")));
        if (editing)
            QVERIFY(app.driver().click(QStringLiteral("Edit Login")));
        else
            QVERIFY(app.openTestCaseDialog(QStringLiteral("Add Test Case")));
        // Selects what the field holds, so the typed text replaces the old title when editing. In
        // a new dialog the field is empty and this changes nothing.
        QTest::keyClick(app.window(), Qt::Key_A, Qt::ControlModifier);
        app.type(typed);
        const QString button = editing ? QStringLiteral("Edit Test Case") : QStringLiteral("Add Test Case");
        // Other items may carry the same accessible name, so the filter keeps buttons only. The
        // class is given by name because it belongs to Qt Quick's private headers.
        const auto buttons = app.driver().findAll([&](QQuickItem *item) {
            return testing::QuickDriver::accessibleName(item) == button && item->inherits("QQuickAbstractButton");
        });
        // The page's own "Add Test Case" lies under the dialog's.
        QVERIFY(!buttons.isEmpty());
        // The search gives a pointer, and QCOMPARE needs both sides of one type, hence the
        // conversion to bool.
        QCOMPARE(bool(app.driver().findByAccessibleName(QStringLiteral("A test case with that name exists."))), warned);
        // The last match is the dialog's button. It must be disabled exactly when the warning
        // shows.
        QCOMPARE(buttons.last()->isEnabled(), !warned);
        if (warned)
            QVERIFY(app.driver().screenshot(QStringLiteral("testcasedialog-duplicate")));
        // Enter does nothing while saving is refused.
        QTest::keyClick(app.window(), Qt::Key_Return);
        // A refused save leaves the dialog open with a count of 1; an accepted one closes it.
        QCOMPARE(app.navigator().openSheetCount(), warned ? 1 : 0);
    }

    // Excess text is cut off and the rest kept: 60 typed characters leave 50 in the title, and 101
    // leave 100 in the description, so a single character too many is caught as well.
    void limitsOfTheFields()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        QVERIFY(app.show(list()));
        QVERIFY(app.waitForName(QStringLiteral("Add Test Case")));
        QVERIFY(app.openTestCaseDialog(QStringLiteral("Add Test Case")));
        const QPointer<TestCaseForm> form = app.testCaseForm();
        QVERIFY(form);
        app.type(QString(60, QLatin1Char('n')));
        QCOMPARE(form->title().size(), 50);
        QTest::keyClick(app.window(), Qt::Key_Tab);
        app.type(QString(101, QLatin1Char('d')));
        QCOMPARE(form->description().size(), 100);
        // The text area is checked along with the form, so the limit also has to reach what the
        // user sees and not just the stored draft.
        auto *area = app.driver().findByAccessibleName(QStringLiteral("Description"));
        QCOMPARE(area->property("text").toString().size(), 100);
        // Escape closes without saving and forgets the drafts.
        QTest::keyClick(app.window(), Qt::Key_Escape);
        // Closing by Escape is awaited with a retry, and only then is the store checked, so a late
        // save would not slip past.
        QTRY_COMPARE(app.navigator().openSheetCount(), 0);
        QCOMPARE(app.store().testCaseCount(), 0);
        QTRY_VERIFY(!form);
        // The next dialog starts empty.
        QVERIFY(app.openTestCaseDialog(QStringLiteral("Add Test Case")));
        // A fresh form is expected here: the fifty characters of the cancelled dialog must not
        // come back.
        QVERIFY(app.testCaseForm()->title().isEmpty());
        QVERIFY(app.testCaseForm()->description().isEmpty());
    }

    // Return on the main keyboard and Enter on the keypad are separate key codes, so the test
    // presses each once and expects a line break from both.
    void enterInTheDescriptionStartsANewLine()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        QVERIFY(addDialogWithName(app, QStringLiteral("Login")));
        QTest::keyClick(app.window(), Qt::Key_Tab);
        app.type(QStringLiteral("first line"));
        QTest::keyClick(app.window(), Qt::Key_Return);
        app.type(QStringLiteral("second line"));
        QTest::keyClick(app.window(), Qt::Key_Enter);
        app.type(QStringLiteral("third"));
        // Still one sheet and no test case: neither key press has saved or closed the dialog.
        QCOMPARE(app.navigator().openSheetCount(), 1);
        QCOMPARE(app.store().testCaseCount(), 0);
        QCOMPARE(app.testCaseForm()->description(), QStringLiteral("first line\nsecond line\nthird"));
        // The dialog still saves from its button, with every line.
        QTest::keyClick(app.window(), Qt::Key_Tab);
        // Tab has left the description without inserting a tab character and put the focus on the
        // save button, which Space then presses.
        QTest::keyClick(app.window(), Qt::Key_Space);
        QTRY_COMPARE(app.store().testCaseCount(), 1);
        QCOMPARE(app.store().testCases().first().description(), QStringLiteral("first line\nsecond line\nthird"));
    }

    // The limit is 10 test cases. Nine are put in directly, and the tenth goes through the dialog,
    // so that saving it is what brings up the notification.
    void theTenthTestCaseDisablesAdding()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        for (int i = 0; i < 9; ++i) {
            // The titles run from "Case 0" to "Case 8", so none of them is a duplicate of another
            // or of "Tenth".
            app.addTestCase(QStringLiteral("Case %1").arg(i));
        }
        QVERIFY(app.show(list()));
        QVERIFY(app.waitForName(QStringLiteral("9 Test Cases")));
        QVERIFY(app.openTestCaseDialog(QStringLiteral("Add Test Case")));
        app.type(QStringLiteral("Tenth"));
        QTest::keyClick(app.window(), Qt::Key_Return);
        // The tenth test case is still saved; the limit stops the next one.
        QCOMPARE(app.store().testCaseCount(), 10);
        // The limit notification is the one sheet left.
        QCOMPARE(app.navigator().openSheetCount(), 1);
        // The title is read from the sheet's properties, so the check does not depend on the
        // notification being drawn yet. The value is a QVariant, so the expected text is wrapped
        // as one too.
        QCOMPARE(app.navigator().sheets()->entries().first().content.properties.value(QStringLiteral("title")),
                 QVariant(QStringLiteral("Limit Reached")));
        // The notification has to go before the page's buttons are examined.
        app.navigator().close();
        QVERIFY(app.waitForName(QStringLiteral("10 Test Cases")));
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Add Test Case"))->isEnabled());
        // Importing remains possible at the limit, while adding does not.
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Import Test Case"))->isEnabled());
        app.play(2600ms);
        QVERIFY(app.driver().screenshot(QStringLiteral("testcaselist-full")));
    }

    // The second sentence, with the count and the warning that it cannot be undone, appears only
    // when there are steps to lose. With none, the message is the bare question.
    void deletingAsksWithTheStepCount_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("message");
        QTest::newRow("no steps") << 0 << QStringLiteral("Are you sure you want to delete the selected test case?");
        QTest::newRow("three steps") << 3
                                     << QStringLiteral("Are you sure you want to delete the selected test case?\n"
                                                       "This test case contains 3 step(s). This action cannot be undone.");
    }

    void deletingAsksWithTheStepCount()
    {
        QFETCH(int, steps);
        QFETCH(QString, message);
        // The text is tested on its own for both counts; the dialog below is opened for a test
        // case without steps in either run.
        QCOMPARE(testCaseDeletionMessage(steps), message);

        testing::TemporarySettings settings;
        AuthoringWindow app;
        app.addTestCase(QStringLiteral("Login"));
        QVERIFY(app.show(list()));
        QVERIFY(app.waitForName(QStringLiteral("Login")));
        app.settle();
        QVERIFY(app.driver().click(QStringLiteral("Delete Login")));
        QCOMPARE(app.navigator().sheets()->entries().first().content.properties.value(QStringLiteral("title")),
                 QVariant(QStringLiteral("Delete Test Case")));
        // The sheet's entry exists right after the click, but its item is created later, and "No"
        // can be clicked only once that item is there.
        QVERIFY(app.waitFor(QStringLiteral("bottomNotification")));
        app.settle();
        QVERIFY(app.driver().click(QStringLiteral("No")));
        // "No" must leave the test case in the store, and the next click on its delete button
        // shows that the card is still usable.
        QCOMPARE(app.store().testCaseCount(), 1);
        // Asked again from the start, since the first answer closed the notification.
        QVERIFY(app.driver().click(QStringLiteral("Delete Login")));
        QVERIFY(app.waitFor(QStringLiteral("bottomNotification")));
        app.settle();
        QVERIFY(app.driver().click(QStringLiteral("Yes")));
        // The removal is expected by the time the click returns; the page is then given time to
        // change to its empty state.
        QCOMPARE(app.store().testCaseCount(), 0);
        QVERIFY(app.waitForName(QStringLiteral("No Test Cases Available")));
    }

    // The two mouse buttons must not get mixed up: the right one opens a menu and selects nothing,
    // the left one selects the test case and opens its details.
    void aClickOpensAndASecondaryClickOffersTheExport()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        app.addTestCase(QStringLiteral("Login"));
        QVERIFY(app.show(list()));
        QQuickItem *card = app.waitForName(QStringLiteral("Login"));
        QVERIFY(card);
        app.settle();
        // A third of the width in and halfway down, in scene coordinates: on a card 300 wide, the
        // point is 100 from its left edge.
        const QPointF centre = card->mapToScene(QPointF(card->width() / 3, card->height() / 2));
        QTest::mouseClick(app.window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
        QVERIFY(app.waitForName(QStringLiteral("Export JSON")));
        // Export is the only entry, so an additional menu item would fail here.
        QCOMPARE(app.driver().findAll([](QQuickItem *item) { return item->inherits("QQuickMenuItem"); }).size(), 1);
        QVERIFY(app.driver().screenshot(QStringLiteral("testcaselist-menu")));
        QTest::keyClick(app.window(), Qt::Key_Escape);
        // The menu has to be gone before the left click below, as an open popup could take that
        // click for itself.
        QTRY_VERIFY(!app.driver().findByAccessibleName(QStringLiteral("Export JSON")));
        // Opening and leaving the menu must not have selected the test case.
        QVERIFY(!app.store().hasSelection());

        QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_COMPARE(app.navigator().location(), QString::fromLatin1(RootNavigator::kTestCaseDetails));
        QCOMPARE(app.store().selectedTitle(), QStringLiteral("Login"));
    }

    void creationMethodPage()
    {
        testing::TemporarySettings settings;
        AuthoringWindow app;
        QVERIFY(app.show(QString::fromLatin1(RootNavigator::kTestCaseSelection)));
        QVERIFY(app.waitForName(QStringLiteral("Continue")));
        // Nothing is chosen at first, so there is no way on until a method has been clicked.
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Continue"))->isEnabled());
        QVERIFY(app.driver().click(QStringLiteral("AI Test Wizard")));
        // The choice is stored in the context with the click itself, before "Continue" is pressed.
        QCOMPARE(app.context->chosenCreationMethod().value(), TestCaseCreationMethod::wizardMagic);
        app.settle();
        QVERIFY(app.driver().screenshot(QStringLiteral("testcaseselection")));
        QVERIFY(app.driver().click(QStringLiteral("Continue")));
        // Continuing with this method leads to the list page.
        QCOMPARE(app.navigator().location(), list());
    }
};

QTEST_MAIN(TestCaseListTest)
#include "tst_testcaselist.moc"
