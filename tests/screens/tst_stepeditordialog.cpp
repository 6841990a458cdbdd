/*
 * Drives the dialog that adds a test step, using simulated clicks, key presses and wheel events in
 * a real window, and checks the resulting step in the store. EditorWindow sets up an empty
 * selected test case and holds the helpers that each test function works through. A test shows the
 * details page, calls open(), picks chips with choose() from action to element type to criterion,
 * fills the fields those choices bring up, and saves or closes. The order matters, since a choice
 * changes which later chips and fields exist. Chips are rebuilt as choices change, so helpers look
 * items up by accessible name and do not keep pointers across a choice.
 */
#include <QApplication>
#include <QPointer>
#include <QQuickItem>
#include <QWheelEvent>
#include <QTest>

#include "AuthoringWindow.h"
#include "model/JsonText.h"
#include "model/ModelJson.h"
#include "ui/details/StepEditor.h"

using namespace std::chrono_literals;

using namespace tevra;
using testing::AuthoringWindow;

namespace {

QString details() { return QString::fromLatin1(RootNavigator::kTestCaseDetails); }

// The details page of an empty selected test case, with the editor open.
struct EditorWindow : AuthoringWindow {
    // Without a value the appearance is left to AuthoringWindow. The screenshot test is the one
    // caller that passes a value.
    explicit EditorWindow(std::optional<bool> dark = std::nullopt) : AuthoringWindow(dark)
    {
        // The step list starts empty, so a step count of 1 after saving proves that exactly this
        // save added a step.
        const TestCase testCase(QStringLiteral("case-1"), QStringLiteral("Checkout"), QString(), {});
        store().appendTestCase(testCase);
        // lastStep() and the step counts read the selected test case, so it has to be selected as
        // well as appended.
        store().selectTestCase(testCase);
    }

    // Needs a prior show() of the details page. Each call in these tests comes while the test case
    // still has no steps, also the second one after Escape. Returns false on a missing item, so
    // callers wrap it in QVERIFY.
    bool open()
    {
        if (!waitForName(QStringLiteral("Create First Test Step")))
            return false;
        settle();
        // The dialog's save button carries the same name as the button clicked here. This click
        // comes before the dialog is open, so it reaches the one on the page.
        if (!driver().click(QStringLiteral("Add Test Step")) || !waitFor(QStringLiteral("stepEditorDialog")))
            return false;
        settle();
        return true;
    }

    // The open dialog's editor.
    StepEditor &editor() { return *stepEditor(); }

    // Finds the chip by accessible name among the buttons, and takes the last match if several
    // carry the label. The class is given as a string because QQuickAbstractButton has no public
    // header; inherits() checks the meta-object. Returns null when nothing matches, which the
    // polling callers rely on.
    QQuickItem *chip(const QString &label)
    {
        const auto chips = driver().findAll([&](QQuickItem *item) {
            return testing::QuickDriver::accessibleName(item) == label && item->inherits("QQuickAbstractButton");
        });
        return chips.isEmpty() ? nullptr : chips.constLast();
    }

    // Taps the chip and waits until it shows as chosen.
    bool choose(const QString &label)
    {
        QQuickItem *item = nullptr;
        // Chips for the element type and criterion depend on the choices before them, so the chip
        // may not be there yet. If it never appears, the wait times out and the caller gets false.
        if (!QTest::qWaitFor([&] { return (item = chip(label)) != nullptr; }))
            return false;
        play(50ms);
        // Looked up again because the chips may have been rebuilt during the pause, which would
        // leave the first pointer dangling.
        item = chip(label);
        // The click goes to the place where the item is, so a chip scrolled out of its row, such
        // as Drag & Drop at the start, has to be brought into view first.
        testing::QuickDriver::ensureVisible(item);
        driver().clickItem(item);
        // Each poll fetches the chip anew, since the click itself makes the dialog rebuild its
        // chips. A chip that is gone for a moment counts as not yet chosen and the polling goes
        // on.
        return QTest::qWaitFor([&] { return (item = chip(label)) && item->property("selected").toBool(); });
    }

    // Clicks into the field, replaces its text by typing, and says what it shows.
    QString fill(const QString &field, const QString &text)
    {
        // The result is the text the field kept, not the text sent: typing 12.345 into a field
        // with two decimals returns 12.34. Callers compare it with what they expect to remain.
        QQuickItem *item = nullptr;
        // A missing field gives a marker text instead of a crash, so the caller's QCOMPARE fails
        // with the field's name in its message.
        if (!QTest::qWaitFor([&] { return (item = driver().findByAccessibleName(field)) != nullptr; }))
            return QStringLiteral("<no field %1>").arg(field);
        play(300ms); // the form's fade
        driver().clickItem(item);
        // Selects the old text, so that the first typed character replaces all of it.
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        // Empty text types nothing that could replace the selection, so it has to be deleted
        // explicitly.
        if (text.isEmpty())
            QTest::keyClick(window(), Qt::Key_Backspace);
        type(text);
        return item->property("text").toString();
    }

    // Takes the last button of this name, because open() uses a button with the same name on the
    // page behind. Returns null when there is none; the tests use the result directly, so call it
    // only while the dialog is open.
    QQuickItem *saveButton()
    {
        const auto buttons = driver().findAll([](QQuickItem *item) {
            return testing::QuickDriver::accessibleName(item) == QStringLiteral("Add Test Step")
                && item->inherits("QQuickAbstractButton");
        });
        return buttons.isEmpty() ? nullptr : buttons.constLast();
    }

    // The scrolling row a chip sits in.
    static QQuickItem *choiceRow(QQuickItem *chip)
    {
        // Walks up the visual parents, starting with the chip itself. Ends with null if no
        // ancestor has the object name, and also for a null chip.
        for (QQuickItem *item = chip; item; item = item->parentItem()) {
            if (item->objectName() == QLatin1StringView("choiceRow"))
                return item;
        }
        return nullptr;
    }

    // Whether all of the item is inside the visible part of the row.
    static bool shownWhole(QQuickItem *item, QQuickItem *row)
    {
        // The item lies in scrolled content and the row does not, so both are mapped to scene
        // coordinates before they are compared. Both pointers must be valid and the row must have
        // a parent, as its siblings are examined below.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF view = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        // Half a pixel of slack absorbs fractional scroll positions: with the view ending at x =
        // 300, a chip ending at 300.4 still counts as inside, one ending at 300.6 does not.
        if (!view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
            return false;
        // Nor under the fade and arrow of an edge with more chips.
        for (QQuickItem *edge : row->parentItem()->childItems()) {
            // The overlays are siblings of the row, known by an object name starting with
            // "scroll". The row itself is among these children too, but its name is choiceRow, so
            // it is skipped.
            if (!edge->objectName().startsWith(QLatin1StringView("scroll")) || !edge->isVisible())
                continue;
            // The box is shrunk by one pixel on each side, so that merely touching an overlay is
            // no overlap. With an overlay starting at x = 260, a chip ending at 260.5 is tested as
            // ending at 259.5 and passes.
            if (edge->mapRectToScene(QRectF(0, 0, edge->width(), edge->height())).intersects(box.adjusted(1, 1, -1, -1)))
                return false;
        }
        return true;
    }

    // The last step as stored, without its fresh id.
    QString lastStep()
    {
        // Needs a selected test case, which the constructor provides.
        const QList<TestStep> steps = store().selectedTestCase()->steps();
        // constLast() must not be called on an empty list. The empty result then simply fails the
        // comparison with the expected JSON.
        if (steps.isEmpty())
            return {};
        // The ordered JSON type keeps keys in the order they were inserted, so the text comparison
        // pins the order of the keys as well as their values.
        nlohmann::ordered_json json = stepToJson(steps.constLast());
        json.erase("stepId");
        return QString::fromStdString(writeJson(json));
    }
};

} // namespace

class StepEditorDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test function, so the application is configured
    // before any window is built.
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    // Each row lists the chips in the order they are tapped, the edits in the order they are made,
    // and the exact JSON of the stored step without its id. For "find button label", tapping Find,
    // Button and With Label and typing Send must give the criterion withLabel with the argument
    // Send.
    void everyCombinationBuildsItsStep_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("edits"); // "Field=text"; "(Radio)" clicks a radio button
        QTest::addColumn<QString>("step");

        const auto row = [](const char *name, QStringList choices, QStringList edits, const char *step) {
            QTest::newRow(name) << choices << edits << QString::fromUtf8(step);
        };
        // clang-format off
        row("find button key", {"Find", "Button", "With Key"}, {"Key=submit"},
            R"({"action":"find","enabled":true,"subject":{"elementType":"button","criteria":"key","argument":"submit"},"metadata":{"type":"widgetId","value":"submit"},"params":{"value":"submit"}})");
        // A button found by label has metadata of type string, while one found by key has type
        // widgetId. Among all rows only the button-by-key ones expect widgetId.
        row("find button label", {"Find", "Button", "With Label"}, {"Label=Send"},
            R"({"action":"find","enabled":true,"subject":{"elementType":"button","criteria":"withLabel","argument":"Send"},"metadata":{"type":"string","value":"Send"},"params":{"value":"Send"}})");
        // Here params wraps the value in an object with its own type, unlike the button rows,
        // where value is a plain string. The widget, text field and text area rows for Find have
        // no params at all.
        row("find text", {"Find", "Text", "With Key"}, {"Key=title"},
            R"({"action":"find","enabled":true,"subject":{"elementType":"text","criteria":"key","argument":"title"},"metadata":{"type":"string","value":"title"},"params":{"value":{"type":"string","value":"title"}}})");
        row("find widget", {"Find", "Widget", "With Key"}, {"Key=card"},
            R"({"action":"find","enabled":true,"subject":{"elementType":"widget","criteria":"key","argument":"card"},"metadata":{"type":"string","value":"card"}})");
        row("find text field", {"Find", "TextField", "With Key"}, {"Key=email"},
            R"({"action":"find","enabled":true,"subject":{"elementType":"textField","criteria":"key","argument":"email"},"metadata":{"type":"string","value":"email"}})");
        row("find text area", {"Find", "TextArea", "With Key"}, {"Key=notes"},
            R"({"action":"find","enabled":true,"subject":{"elementType":"textArea","criteria":"key","argument":"notes"},"metadata":{"type":"string","value":"notes"}})");
        row("tap button key", {"Tap", "Button", "With Key"}, {"Key=increment_button"},
            R"({"action":"tap","enabled":true,"subject":{"elementType":"button","criteria":"key","argument":"increment_button"},"metadata":{"type":"widgetId","value":"increment_button"},"params":{"value":"increment_button"}})");
        row("tap button label", {"Tap", "Button", "With Label"}, {"Label=Go"},
            R"({"action":"tap","enabled":true,"subject":{"elementType":"button","criteria":"withLabel","argument":"Go"},"metadata":{"type":"string","value":"Go"},"params":{"value":"Go"}})");
        row("tap text", {"Tap", "Text", "With Key"}, {"Key=link"},
            R"({"action":"tap","enabled":true,"subject":{"elementType":"text","criteria":"key","argument":"link"},"metadata":{"type":"string","value":"link"},"params":{"value":{"type":"string","value":"link"}}})");
        row("tap widget", {"Tap", "Widget", "With Key"}, {"Key=tile"},
            R"({"action":"tap","enabled":true,"subject":{"elementType":"widget","criteria":"key","argument":"tile"},"metadata":{"type":"string","value":"tile"}})");
        row("tap text field", {"Tap", "TextField", "With Key"}, {"Key=email"},
            R"({"action":"tap","enabled":true,"subject":{"elementType":"textField","criteria":"key","argument":"email"},"metadata":{"type":"string","value":"email"}})");
        // Coordinates are stored as floating-point numbers, so 120 typed without decimals comes
        // out as 120.0, both in the numbers and in the joined argument "120.0,48.5".
        row("tap location", {"Tap", "Location"}, {"X=120", "Y=48.5"},
            R"({"action":"tap","enabled":true,"subject":{"elementType":"location","criteria":"byCoordinates","argument":"120.0,48.5"},"metadata":{"type":"tapLocation","dx":120.0,"dy":48.5},"params":{"x":120.0,"y":48.5}})");
        // When scrolling by distance the subject's argument is the distance, and the list's key
        // moves to scrollableKey and targetKey.
        row("scroll list by distance", {"Scroll", "ListView", "By Distance"}, {"Key=products", "In pixels=300"},
            R"({"action":"scroll","enabled":true,"subject":{"elementType":"listView","criteria":"byDistance","argument":"300.0"},"metadata":{"type":"scrollByPixels","value":300.0,"scrollableKey":"products"},"params":{"scrollGoal":"byDistance","distance":300.0,"targetKey":"products"}})");
        // When scrolling until visible the argument is the list's key, and targetKey holds the key
        // of the item to reach, row_9. The distance stays in params as null and is not left out,
        // so the comparison depends on it.
        row("scroll list until visible", {"Scroll", "ListView", "Until Visible"}, {"Key=products", "Item Key=row_9"},
            R"({"action":"scroll","enabled":true,"subject":{"elementType":"listView","criteria":"untilVisible","argument":"products"},"metadata":{"type":"string","value":"products"},"params":{"scrollGoal":"untilVisible","distance":null,"targetKey":"row_9"}})");
        row("scroll grid by distance", {"Scroll", "GridView", "By Distance"}, {"Key=photos", "In pixels=80.5"},
            R"({"action":"scroll","enabled":true,"subject":{"elementType":"gridView","criteria":"byDistance","argument":"80.5"},"metadata":{"type":"scrollByPixels","value":80.5,"scrollableKey":"photos"},"params":{"scrollGoal":"byDistance","distance":80.5,"targetKey":"photos"}})");
        row("scroll grid until visible", {"Scroll", "GridView", "Until Visible"}, {"Key=photos", "Item Key=p7"},
            R"({"action":"scroll","enabled":true,"subject":{"elementType":"gridView","criteria":"untilVisible","argument":"photos"},"metadata":{"type":"string","value":"photos"},"params":{"scrollGoal":"untilVisible","distance":null,"targetKey":"p7"}})");
        row("scroll table by distance", {"Scroll", "Table", "By Distance"}, {"Key=orders", "In pixels=40"},
            R"({"action":"scroll","enabled":true,"subject":{"elementType":"table","criteria":"byDistance","argument":"40.0"},"metadata":{"type":"scrollByPixels","value":40.0,"scrollableKey":"orders"},"params":{"scrollGoal":"byDistance","distance":40.0,"targetKey":"orders"}})");
        row("scroll table until visible", {"Scroll", "Table", "Until Visible"}, {"Key=orders", "Item Key=o3"},
            R"({"action":"scroll","enabled":true,"subject":{"elementType":"table","criteria":"untilVisible","argument":"orders"},"metadata":{"type":"string","value":"orders"},"params":{"scrollGoal":"untilVisible","distance":null,"targetKey":"o3"}})");
        row("scroll widget by distance", {"Scroll", "Widget", "By Distance"}, {"Key=page", "In pixels=250"},
            R"({"action":"scroll","enabled":true,"subject":{"elementType":"widget","criteria":"byDistance","argument":"250.0"},"metadata":{"type":"numeric","value":250.0},"params":{"scrollGoal":"byDistance","distance":250.0}})");
        // For a plain widget both keys are joined into the argument, "page,footer", and params
        // names the scrollable in scrollableKey. Unlike the list, grid and table rows, there is no
        // distance entry.
        row("scroll widget until visible", {"Scroll", "Widget", "Until Visible"}, {"Key=page", "Item Key=footer"},
            R"({"action":"scroll","enabled":true,"subject":{"elementType":"widget","criteria":"untilVisible","argument":"page,footer"},"metadata":{"type":"scrollUntilVisible","scrollableKey":"page","scrollableItemKey":"footer"},"params":{"scrollGoal":"untilVisible","targetKey":"footer","scrollableKey":"page"}})");
        row("enter text field", {"Enter Input", "TextField", "With Key"}, {"Key=email", "Content=ann@example.org"},
            R"({"action":"enterText","enabled":true,"subject":{"elementType":"textField","criteria":"key","argument":"email"},"metadata":{"type":"string","value":"email"},"params":{"text":"ann@example.org"}})");
        row("enter text area", {"Enter Input", "TextArea", "With Key"}, {"Key=notes", "Content=Hello"},
            R"({"action":"enterText","enabled":true,"subject":{"elementType":"textArea","criteria":"key","argument":"notes"},"metadata":{"type":"string","value":"notes"},"params":{"text":"Hello"}})");
        row("clear text field", {"Clear Input", "TextField", "With Key"}, {"Key=email"},
            R"({"action":"clearText","enabled":true,"subject":{"elementType":"textField","criteria":"key","argument":"email"},"metadata":{"type":"string","value":"email"}})");
        row("clear text area", {"Clear Input", "TextArea", "With Key"}, {"Key=notes"},
            R"({"action":"clearText","enabled":true,"subject":{"elementType":"textArea","criteria":"key","argument":"notes"},"metadata":{"type":"string","value":"notes"}})");
        // Wait has neither element type nor criterion, so its single chip already brings up the
        // field.
        row("wait", {"Wait"}, {"Wait for=1.5"},
            R"({"action":"wait","enabled":true,"subject":{"elementType":"wait","criteria":"waitFor","argument":"1.5"},"metadata":{"type":"numeric","value":1.5},"params":{"value":{"type":"numeric","value":1.5}}})");
        row("verify button key", {"Verify", "Button", "With Key"}, {"Key=submit"},
            R"({"action":"verify","enabled":true,"subject":{"elementType":"button","criteria":"key","argument":"submit"},"metadata":{"type":"widgetId","value":"submit"},"params":{"condition":"isVisible"}})");
        row("verify button label", {"Verify", "Button", "With Label"}, {"Label=Send"},
            R"({"action":"verify","enabled":true,"subject":{"elementType":"button","criteria":"withLabel","argument":"Send"},"metadata":{"type":"string","value":"Send"},"params":{"condition":"isVisible"}})");
        // No radio button is clicked here: isVisible is the condition a new verify step starts
        // with.
        row("verify text", {"Verify", "Text", "With Key"}, {"Key=title"},
            R"({"action":"verify","enabled":true,"subject":{"elementType":"text","criteria":"key","argument":"title"},"metadata":{"type":"string","value":"title"},"params":{"condition":"isVisible"}})");
        // The radio button has to come before the Content edit, because the content field shows up
        // only once Has Content is chosen.
        row("verify text content", {"Verify", "Text", "With Key"}, {"Key=title", "(Has Content)", "Content=Welcome"},
            R"({"action":"verify","enabled":true,"subject":{"elementType":"text","criteria":"key","argument":"title"},"metadata":{"type":"string","value":"title"},"params":{"condition":"hasContent","text":"Welcome"}})");
        row("verify widget", {"Verify", "Widget", "With Key"}, {"Key=card"},
            R"({"action":"verify","enabled":true,"subject":{"elementType":"widget","criteria":"key","argument":"card"},"metadata":{"type":"string","value":"card"},"params":{"condition":"isVisible"}})");
        row("verify text field content", {"Verify", "TextField", "With Key"}, {"Key=email", "(Has Content)", "Content=ann"},
            R"({"action":"verify","enabled":true,"subject":{"elementType":"textField","criteria":"key","argument":"email"},"metadata":{"type":"string","value":"email"},"params":{"condition":"hasContent","text":"ann"}})");
        row("verify text area", {"Verify", "TextArea", "With Key"}, {"Key=notes"},
            R"({"action":"verify","enabled":true,"subject":{"elementType":"textArea","criteria":"key","argument":"notes"},"metadata":{"type":"string","value":"notes"},"params":{"condition":"isVisible"}})");
        row("drag source to target", {"Drag & Drop", "Widget", "Source to Target"}, {"Source Key=chip", "Target Key=bin"},
            R"({"action":"dragAndDrop","enabled":true,"subject":{"elementType":"widget","criteria":"sourceToTarget","argument":"chip"},"metadata":{"type":"sourceToTarget","sourceKey":"chip","targetKey":"bin"},"params":{"sourceKey":"chip","targetKey":"bin"}})");
        // The four offsets are relative to the widget in Widget Key, and that key is also the
        // argument. The location row below has no widget, so its argument is built from the two
        // points instead: "1.0,2.5 -> 300.0,4.0".
        row("drag widget pos to pos", {"Drag & Drop", "Widget", "Pos to Pos"},
            {"Widget Key=slider", "From X=10", "From Y=20", "To X=30", "To Y=40"},
            R"({"action":"dragAndDrop","enabled":true,"subject":{"elementType":"widget","criteria":"positionToPosition","argument":"slider"},"metadata":{"type":"widgetPositionToPosition","key":"slider","startX":10.0,"startY":20.0,"targetX":30.0,"targetY":40.0},"params":{"widgetKey":"slider","startOffsets":{"dx":10.0,"dy":20.0},"targetOffsets":{"dx":30.0,"dy":40.0}}})");
        row("drag location", {"Drag & Drop", "Location"}, {"From X=1", "From Y=2.5", "To X=300", "To Y=4"},
            R"({"action":"dragAndDrop","enabled":true,"subject":{"elementType":"location","criteria":"positionToPosition","argument":"1.0,2.5 -> 300.0,4.0"},"metadata":{"type":"positionToPosition","startX":1.0,"startY":2.5,"targetX":300.0,"targetY":4.0},"params":{"startOffsets":{"dx":1.0,"dy":2.5},"targetOffsets":{"dx":300.0,"dy":4.0}}})");
        // clang-format on
    }

    void everyCombinationBuildsItsStep()
    {
        QFETCH(QStringList, choices);
        QFETCH(QStringList, edits);
        QFETCH(QString, step);
        // Declared before the window, so it is destroyed after it and the window never outlives
        // its temporary settings. The other tests keep the same order.
        testing::TemporarySettings settings;
        EditorWindow app;
        QVERIFY(app.show(details()));
        QVERIFY(app.open());
        // The order of the list counts: picking an element type clears the criterion, so a
        // criterion tapped earlier would be lost.
        for (const QString &choice : choices)
            QVERIFY2(app.choose(choice), qPrintable(choice));
        for (const QString &edit : edits) {
            // Parentheses mark a radio button. "(Has Content)" has 13 characters, so mid(1, 11)
            // gives the name Has Content.
            if (edit.startsWith(u'(')) {
                QVERIFY(app.driver().click(edit.mid(1, edit.size() - 2)));
                continue;
            }
            const QString field = edit.section(u'=', 0, 0);
            // Takes everything after the first equals sign, so a value may itself contain one.
            const QString text = edit.section(u'=', 1);
            QCOMPARE(app.fill(field, text), text);
        }
        QVERIFY(app.saveButton()->isEnabled());
        // Taken before the click, while the editor still exists. QPointer turns null when the
        // object is destroyed, which the last check waits for.
        const QPointer<StepEditor> editor = app.stepEditor();
        app.driver().clickItem(app.saveButton());
        // The dialog closes some time after the click, so this polls; the store is read only once
        // the sheet is gone.
        QTRY_COMPARE(app.navigator().openSheetCount(), 0);
        QCOMPARE(app.store().selectedStepCount(), 1);
        QCOMPARE(app.lastStep(), step);
        // The editor went with its dialog.
        QTRY_VERIFY(!editor);
    }

    // The text arrives key by key, so a refused character is dropped on its own and the ones after
    // it still count.
    void numberFieldsDropWhatTheirPatternRefuses()
    {
        testing::TemporarySettings settings;
        EditorWindow app;
        QVERIFY(app.show(details()));
        QVERIFY(app.open());
        for (const char *choice : {"Scroll", "ListView", "By Distance"})
            QVERIFY(app.choose(QString::fromLatin1(choice)));
        // The pattern takes two decimals, so the final 5 is refused. The draft must hold the same
        // number as the field shows, not the one that was typed.
        QCOMPARE(app.fill(QStringLiteral("In pixels"), QStringLiteral("12.345")), QStringLiteral("12.34"));
        QCOMPARE(app.editor().draft().number(StepFieldId::scrollDistance), 12.34);
        // 7 is taken, x refused, the point taken, y refused, 5 taken: 7.5 remains.
        QCOMPARE(app.fill(QStringLiteral("In pixels"), QStringLiteral("7x.y5")), QStringLiteral("7.5"));
        // Letters typed into a number leave it as it was.
        app.type(QStringLiteral("ab"));
        QCOMPARE(app.driver().findByAccessibleName(QStringLiteral("In pixels"))->property("text").toString(),
                 QStringLiteral("7.5"));
        // The key is still missing.
        QVERIFY(!app.saveButton()->isEnabled());
        // Both fields are required, so filling the second one is what enables the button.
        QCOMPARE(app.fill(QStringLiteral("Key"), QStringLiteral("products")), QStringLiteral("products"));
        QVERIFY(app.saveButton()->isEnabled());

        // Wait takes four characters: 12.34 stops at 12.3; 0 cannot be saved.
        QVERIFY(app.choose(QStringLiteral("Wait")));
        QCOMPARE(app.fill(QStringLiteral("Wait for"), QStringLiteral("12.34")), QStringLiteral("12.3"));
        QCOMPARE(app.fill(QStringLiteral("Wait for"), QStringLiteral("0")), QStringLiteral("0"));
        QVERIFY(!app.saveButton()->isEnabled());
        QVERIFY(app.driver().screenshot(QStringLiteral("stepeditor-wait")));
    }

    // Both dialogs are opened in the same window. The first editor is confirmed destroyed before
    // the second opens, so the location seen there cannot come from the old editor object.
    void theTapLocationCarriesOverToTheNextUse()
    {
        testing::TemporarySettings settings;
        EditorWindow app;
        QVERIFY(app.show(details()));
        QVERIFY(app.open());
        QVERIFY(app.choose(QStringLiteral("Tap")));
        QVERIFY(app.choose(QStringLiteral("Location")));
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("X")));
        QCOMPARE(app.driver().findByAccessibleName(QStringLiteral("X"))->property("text").toString(), QStringLiteral("0.0"));
        QCOMPARE(app.driver().findByAccessibleName(QStringLiteral("Y"))->property("text").toString(), QStringLiteral("0.0"));
        QCOMPARE(app.fill(QStringLiteral("Y"), QStringLiteral("40")), QStringLiteral("40"));
        // X still stands for no position.
        QVERIFY(!app.saveButton()->isEnabled());
        QCOMPARE(app.fill(QStringLiteral("X"), QStringLiteral("25.5")), QStringLiteral("25.5"));
        QVERIFY(app.saveButton()->isEnabled());
        QVERIFY(app.driver().screenshot(QStringLiteral("stepeditor-taplocation")));
        // Escape closes without saving, and the next editor starts over...
        const QPointer<StepEditor> first = app.stepEditor();
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QTRY_COMPARE(app.navigator().openSheetCount(), 0);
        QCOMPARE(app.store().selectedStepCount(), 0);
        QTRY_VERIFY(!first);

        // ...except for the location.
        QVERIFY(app.open());
        // The draft starts without an action, so Tap and Location have to be chosen again before
        // the remembered values show.
        QVERIFY(!app.editor().draft().action);
        QVERIFY(app.choose(QStringLiteral("Tap")));
        QVERIFY(app.choose(QStringLiteral("Location")));
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("X")));
        QCOMPARE(app.driver().findByAccessibleName(QStringLiteral("X"))->property("text").toString(), QStringLiteral("25.5"));
        // The field brings back the text as typed, 40, while the stored argument further down has
        // the number form, 40.0.
        QCOMPARE(app.driver().findByAccessibleName(QStringLiteral("Y"))->property("text").toString(), QStringLiteral("40"));
        QVERIFY(app.saveButton()->isEnabled());
        // Enter saves.
        QTest::keyClick(app.window(), Qt::Key_Return);
        QTRY_COMPARE(app.navigator().openSheetCount(), 0);
        QCOMPARE(app.store().selectedStepCount(), 1);
        QCOMPARE(app.store().selectedTestCase()->steps().first().argument(), std::optional<QString>(QStringLiteral("25.5,40.0")));
    }

    void theKeyFieldCountsToThirtyTwo()
    {
        testing::TemporarySettings settings;
        EditorWindow app;
        QVERIFY(app.show(details()));
        QVERIFY(app.open());
        for (const char *choice : {"Find", "Widget", "With Key"})
            QVERIFY(app.choose(QString::fromLatin1(choice)));
        QVERIFY(app.waitForName(QStringLiteral("0 / 32")));
        // Types 40 characters and expects the first 32 to stay. The counter is checked next, so
        // the limit and the display have to agree.
        QCOMPARE(app.fill(QStringLiteral("Key"), QString(40, u'k')), QString(32, u'k'));
        QVERIFY(app.waitForName(QStringLiteral("32 / 32")));
        QVERIFY(app.driver().screenshot(QStringLiteral("stepeditor-key")));
    }

    void choicesResetWhatDependsOnThem()
    {
        testing::TemporarySettings settings;
        EditorWindow app;
        QVERIFY(app.show(details()));
        QVERIFY(app.open());
        for (const char *choice : {"Tap", "Button", "With Key"})
            QVERIFY(app.choose(QString::fromLatin1(choice)));
        QCOMPARE(app.fill(QStringLiteral("Key"), QStringLiteral("go")), QStringLiteral("go"));
        QVERIFY(app.saveButton()->isEnabled());
        // Another criterion keeps the text (now a label).
        QVERIFY(app.choose(QStringLiteral("With Label")));
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("Label")));
        QCOMPARE(app.driver().findByAccessibleName(QStringLiteral("Label"))->property("text").toString(), QStringLiteral("go"));
        QVERIFY(app.saveButton()->isEnabled());
        // Another element type hides the form and clears the criterion chip.
        QVERIFY(app.choose(QStringLiteral("Text")));
        // The button is disabled at once, as no criterion is chosen any more, while the form takes
        // time to go, hence the polling on the next line.
        QVERIFY(!app.saveButton()->isEnabled());
        QTRY_VERIFY(!app.driver().findByAccessibleName(QStringLiteral("Label")));
        QVERIFY(!app.chip(QStringLiteral("With Key"))->property("selected").toBool());
        QVERIFY(app.choose(QStringLiteral("With Key")));
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("Key")));
        // The text is dropped along with the element type, whereas the change of criterion above
        // kept "go". A null QString compares equal to an empty one.
        QCOMPARE(app.driver().findByAccessibleName(QStringLiteral("Key"))->property("text").toString(), QString());
    }

    void verifyOffersContentForTextElements()
    {
        testing::TemporarySettings settings;
        EditorWindow app;
        QVERIFY(app.show(details()));
        QVERIFY(app.open());
        QVERIFY(app.choose(QStringLiteral("Verify")));
        QVERIFY(app.choose(QStringLiteral("Button")));
        QVERIFY(app.waitForName(QStringLiteral("Is Visible")));
        // Checked only after Is Visible has appeared; before that, Has Content would be absent
        // merely because the form was not there yet.
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Has Content")));
        QVERIFY(app.choose(QStringLiteral("TextField")));
        QVERIFY(app.choose(QStringLiteral("With Key")));
        QVERIFY(app.waitForName(QStringLiteral("Has Content")));
        QVERIFY(app.driver().click(QStringLiteral("Has Content")));
        QVERIFY(app.waitForName(QStringLiteral("Content")));
        QCOMPARE(app.fill(QStringLiteral("Key"), QStringLiteral("email")), QStringLiteral("email"));
        // The content may stay empty.
        QVERIFY(app.saveButton()->isEnabled());
        // Tab goes from the key past the radio buttons to the content.
        QCOMPARE(app.fill(QStringLiteral("Content"), QStringLiteral("ann")), QStringLiteral("ann"));
        QVERIFY(app.driver().screenshot(QStringLiteral("stepeditor-verify")));
    }

    void tabMovesThroughTheFormAndEnterSaves()
    {
        testing::TemporarySettings settings;
        EditorWindow app;
        QVERIFY(app.show(details()));
        QVERIFY(app.open());
        for (const char *choice : {"Enter Input", "TextArea", "With Key"})
            QVERIFY(app.choose(QString::fromLatin1(choice)));
        QCOMPARE(app.fill(QStringLiteral("Key"), QStringLiteral("notes")), QStringLiteral("notes"));
        // fill() left the focus in the Key field, so one Tab has to land in the content field. The
        // text typed next goes to whatever has the focus, and the draft shows whether that was the
        // right field.
        QTest::keyClick(app.window(), Qt::Key_Tab);
        app.type(QStringLiteral("Hi"));
        QCOMPARE(app.editor().draft().text(StepFieldId::enterContent), std::optional<QString>(QStringLiteral("Hi")));
        QTest::keyClick(app.window(), Qt::Key_Tab);
        // Checked before Return is pressed, because Enter also saves from within a field and the
        // result alone would not show where the focus was.
        QVERIFY(app.saveButton()->hasActiveFocus());
        QTest::keyClick(app.window(), Qt::Key_Return);
        QTRY_COMPARE(app.navigator().openSheetCount(), 0);
        // Exactly one step: Return on the focused button must not save twice.
        QCOMPARE(app.store().selectedStepCount(), 1);
    }

    // The Test Type row is wider than the dialog: Drag & Drop starts past its
    // right edge. The pointer alone reaches it, by the wheel or the arrow.
    void aChipPastTheEdgeIsReachedWithThePointer_data()
    {
        QTest::addColumn<bool>("wheel");
        QTest::newRow("mouse wheel") << true;
        QTest::newRow("arrow button") << false;
    }

    void aChipPastTheEdgeIsReachedWithThePointer()
    {
        QFETCH(bool, wheel);
        testing::TemporarySettings settings;
        EditorWindow app;
        QVERIFY(app.show(details()));
        QVERIFY(app.open());
        QQuickItem *chip = app.chip(QStringLiteral("Drag & Drop"));
        QVERIFY(chip);
        QQuickItem *row = app.choiceRow(chip);
        QVERIFY(row);
        // The precondition of the test. If the chip were visible from the start, scrolling would
        // prove nothing.
        QVERIFY(!app.shownWhole(chip, row));
        const QString left = QStringLiteral("Scroll Test Type left");
        const QString right = QStringLiteral("Scroll Test Type right");
        // At the start of the row there is nothing to go back to, so only the right arrow exists.
        // The arrows come and go with the scroll position, and the loop below uses that as its end
        // condition.
        QVERIFY(!app.driver().findByAccessibleName(left));
        QVERIFY(app.driver().findByAccessibleName(right));

        // Twelve turns are the upper limit, so a row that does not scroll fails at the check after
        // the loop and does not hang the test.
        for (int turn = 0; turn < 12 && app.driver().findByAccessibleName(right); ++turn) {
            if (wheel) {
                const QPointF at = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
                // An angle delta of -120 is one notch of an ordinary wheel towards the user. It is
                // purely vertical, so the test also requires the row to turn vertical wheel
                // movement into sideways scrolling.
                QWheelEvent event(at, app.window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QGuiApplication::sendEvent(app.window(), &event);
            } else {
                QVERIFY(app.driver().click(right));
            }
            // Gives the scrolling time to move on before the arrow is looked up again.
            app.play(250ms);
        }
        // At the end of the row only the way back is offered.
        QTRY_VERIFY(!app.driver().findByAccessibleName(right));
        QTRY_VERIFY(app.shownWhole(chip, row));
        QVERIFY(app.driver().findByAccessibleName(left));

        // Clicked directly and not with choose(), which would scroll the chip into view by itself
        // and hide a failure of wheel or arrow.
        app.driver().clickItem(chip);
        QTRY_COMPARE(app.editor().draft().action, std::optional<TevraTestAction>(TevraTestAction::dragAndDrop));
        // The chips are rebuilt to show the choice; the chosen one stays in view.
        QTRY_VERIFY(app.chip(QStringLiteral("Drag & Drop")) && app.chip(QStringLiteral("Drag & Drop"))->property("selected").toBool());
        // The chip is fetched by label again, since the old pointer may be dead after the rebuild.
        // The row is kept, so the scroll position has to survive the new chips.
        QTRY_VERIFY(app.shownWhole(app.chip(QStringLiteral("Drag & Drop")), row));
        QVERIFY(app.choose(QStringLiteral("Location")));
        QCOMPARE(app.fill(QStringLiteral("From X"), QStringLiteral("10")), QStringLiteral("10"));
        QCOMPARE(app.fill(QStringLiteral("From Y"), QStringLiteral("20")), QStringLiteral("20"));
        QCOMPARE(app.fill(QStringLiteral("To X"), QStringLiteral("30")), QStringLiteral("30"));
        QCOMPARE(app.fill(QStringLiteral("To Y"), QStringLiteral("40")), QStringLiteral("40"));
        QVERIFY(app.driver().click(QStringLiteral("Add Test Step")));
        QTRY_COMPARE(app.store().selectedStepCount(), 1);
        QCOMPARE(app.store().selectedTestCase()->steps().constFirst().action(), TevraTestAction::dragAndDrop);
    }

    void aChipTakingTheKeyboardFocusScrollsIntoView()
    {
        testing::TemporarySettings settings;
        EditorWindow app;
        QVERIFY(app.show(details()));
        QVERIFY(app.open());
        QQuickItem *first = app.chip(QStringLiteral("Find"));
        QQuickItem *last = app.chip(QStringLiteral("Drag & Drop"));
        QVERIFY(first && last);
        QQuickItem *row = app.choiceRow(first);
        // The Tab reason makes this count as focus from the keyboard, like the key presses that
        // follow.
        first->forceActiveFocus(Qt::TabFocusReason);
        // Tab has to move chip by chip from Find to Drag & Drop, and each chip on the way must be
        // a button and fully in view. The limit of ten presses ends the loop if the focus never
        // arrives.
        for (int press = 0; press < 10 && !last->hasActiveFocus(); ++press) {
            QTest::keyClick(app.window(), Qt::Key_Tab);
            QQuickItem *focused = app.window()->activeFocusItem();
            QVERIFY(focused && focused->inherits("QQuickAbstractButton"));
            QTRY_VERIFY2(app.shownWhole(focused, row), qPrintable(testing::QuickDriver::accessibleName(focused)));
        }
        QVERIFY(last->hasActiveFocus());
        // And back.
        QTest::keyClick(app.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        for (int press = 0; press < 10 && !first->hasActiveFocus(); ++press)
            QTest::keyClick(app.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(first->hasActiveFocus());
        QTRY_VERIFY(app.shownWhole(first, row));
    }

    void screenshotsInBothAppearances()
    {
        // Each appearance gets fresh settings and a window of its own, so nothing entered in the
        // light run shows in the dark one.
        for (const bool dark : {false, true}) {
            testing::TemporarySettings settings;
            EditorWindow app(dark);
            QVERIFY(app.show(details()));
            QVERIFY(app.open());
            for (const char *choice : {"Drag & Drop", "Widget", "Pos to Pos"})
                QVERIFY(app.choose(QString::fromLatin1(choice)));
            QCOMPARE(app.fill(QStringLiteral("Widget Key"), QStringLiteral("slider")), QStringLiteral("slider"));
            QCOMPARE(app.fill(QStringLiteral("From X"), QStringLiteral("12.5")), QStringLiteral("12.5"));
            app.play(300ms);
            // The names differ so that the second picture does not overwrite the first.
            QVERIFY(app.driver().screenshot(dark ? QStringLiteral("stepeditor-drag-dark")
                                                 : QStringLiteral("stepeditor-drag")));
        }
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source and not in
// a header; without it the class would lack its meta-object and fail to link.
QTEST_MAIN(StepEditorDialogTest)
#include "tst_stepeditordialog.moc"
