/*
 * Opens one page or sheet per data row, flattens the window's accessibility tree into a list of
 * Element records and checks each record. The row name chooses both the page to start on and the
 * sheet to open over it. walk() fills the list, describe() turns an entry into a line of the
 * listing, and problemWith() judges it. Accessibility has to be active and the screen settled
 * before the tree is read.
 */
#include <QAccessible>
#include <QApplication>
#include <QQuickItem>
#include <QTest>

#include "AuthoringWindow.h"
#include "core/LoggingEnabled.h"
#include "core/ShowAnalyticsConsent.h"
#include "logging/LogStore.h"
#include "ui/details/StepEditor.h"
#include "ui/sheets/AboutConsent.h"
#include "ui/sheets/NotificationSheets.h"

using namespace tevra;
using testing::AuthoringWindow;

namespace {

// One element of the accessibility tree as a screen reader meets it.
struct Element {
    // These values are copied while walking, but object is a borrowed pointer that can be null, so
    // an Element may only be used while the window is alive.
    QAccessible::Role role;
    QString name;
    QAccessible::State state;
    QObject *object;
    int depth;
};

// Roles without a case are printed as their hexadecimal value, so a slider reads "role 0x33" and
// can still be looked up in the QAccessible::Role enum.
QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button: return QStringLiteral("button");
    case QAccessible::CheckBox: return QStringLiteral("check box");
    case QAccessible::RadioButton: return QStringLiteral("radio button");
    case QAccessible::EditableText: return QStringLiteral("text field");
    case QAccessible::ComboBox: return QStringLiteral("combo box");
    case QAccessible::StaticText: return QStringLiteral("text");
    case QAccessible::Heading: return QStringLiteral("heading");
    case QAccessible::Dialog: return QStringLiteral("dialog");
    case QAccessible::List: return QStringLiteral("list");
    case QAccessible::ListItem: return QStringLiteral("list item");
    case QAccessible::Animation: return QStringLiteral("animation");
    case QAccessible::ProgressBar: return QStringLiteral("progress bar");
    case QAccessible::Grip: return QStringLiteral("grip");
    default: return QStringLiteral("role 0x%1").arg(int(role), 0, 16);
    }
}

QString describe(const Element &element)
{
    QStringList states;
    // "not checked" is printed only for checkable elements, which lets the listing tell a switch
    // that is off from a plain button.
    if (element.state.checkable)
        states << (element.state.checked ? QStringLiteral("checked") : QStringLiteral("not checked"));
    if (element.state.disabled)
        states << QStringLiteral("disabled");
    if (element.state.focused)
        states << QStringLiteral("focused");
    // Indents by two spaces per level: a focused button named "Done" at depth 2 starts with four
    // spaces and reads button "Done" [focused], followed by its class in parentheses.
    return QString(element.depth * 2, QLatin1Char(' ')) + roleName(element.role) + QStringLiteral(" \"")
        + element.name + QStringLiteral("\"") + (states.isEmpty() ? QString() : QStringLiteral(" [") + states.join(QStringLiteral(", ")) + QLatin1Char(']'))
        + QStringLiteral(" (") + QString::fromLatin1(element.object ? element.object->metaObject()->className() : "?")
        + QLatin1Char(')');
}

void walk(QAccessibleInterface *iface, int depth, QList<Element> &out)
{
    // The depth limit ends the recursion even if the interfaces form a loop; levels 0 to 60 are
    // visited.
    if (!iface || !iface->isValid() || depth > 60)
        return;
    // An invisible element is dropped together with its whole subtree. Elements that are merely
    // off screen stay in, because only the invisible flag is tested.
    const QAccessible::State state = iface->state();
    if (state.invisible)
        return;
    // Parents are added before their children, so the flat list reads as an indented tree from top
    // to bottom.
    out.append({iface->role(), iface->text(QAccessible::Name), state, iface->object(), depth});
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), depth + 1, out);
}

// Decides which roles must carry a name. Static text, headings and containers fall to the default
// and may be nameless.
bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// What a screen reader would get wrong about the element; empty when right.
QString problemWith(const Element &element)
{
    QObject *object = element.object;
    // inherits() compares class names at run time, which covers subclasses without needing Qt's
    // private headers. A plain button counts as a toggle only once it is made checkable.
    const bool toggle = object
        && (object->inherits("QQuickSwitch") || object->inherits("QQuickCheckBox")
            || (object->inherits("QQuickAbstractButton") && object->property("checkable").toBool()));
    // Must be tested before the toggle branch: a radio button is itself a checkable abstract
    // button, so it would otherwise be required to have the check box role.
    if (object && object->inherits("QQuickRadioButton")) {
        if (element.role != QAccessible::RadioButton)
            return QStringLiteral("a radio button with another role");
    } else if (toggle && element.role != QAccessible::CheckBox) {
        return QStringLiteral("a switch or check box that is not a check box");
    }
    // Goes by the announced role, so it also covers items that are not Qt Quick Controls. The
    // checked state is compared only when the object has a true checkable property; without one
    // there is nothing to compare against.
    if (element.role == QAccessible::CheckBox || element.role == QAccessible::RadioButton) {
        if (!element.state.checkable)
            return QStringLiteral("checkable role without a checked state");
        if (object && object->property("checkable").toBool()
            && bool(element.state.checked) != object->property("checked").toBool())
            return QStringLiteral("checked state differs from the control");
    }
    // A name made only of spaces counts as missing. This check comes last, so an element with
    // several problems reports just the first one found.
    if (isInteractive(element.role) && element.name.trimmed().isEmpty())
        return QStringLiteral("no name");
    return {};
}

QString details() { return QString::fromLatin1(RootNavigator::kTestCaseDetails); }

} // namespace

// Walks the accessibility tree of every page and sheet and lists each
// element's role, name and state; fails on a control a screen reader would
// announce wrongly.
class AccessibilityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        configureApplication(*QCoreApplication::instance());
        // A test run cannot count on a screen reader being attached, and Qt Quick Controls supply
        // their accessible details only while accessibility is active.
        QAccessible::setActive(true);
    }

    void everyControlHasItsRoleNameAndState_data()
    {
        QTest::addColumn<QString>("screen");
        // These strings are matched again in the test body, partly by prefix and suffix, so
        // renaming a row can change which page or form it opens.
        for (const char *screen :
             {"test case list", "test case details", "settings", "settings, switches on", "logs", "add test case dialog",
              "step editor", "step editor, verify form", "step editor, drag form", "about", "consent",
              "yes/no notification", "error notification", "running tests", "import/export progress",
              "success sheet"})
            QTest::newRow(screen) << QString::fromLatin1(screen);
    }

    void everyControlHasItsRoleNameAndState()
    {
        QFETCH(QString, screen);
        testing::TemporarySettings settings;
        AuthoringWindow app;
        // These rows need a selected test case with a step. The "step editor" prefix covers all
        // three editor rows.
        const bool onDetails = screen.startsWith(QLatin1StringView("step editor")) || screen == QLatin1StringView("test case details")
            || screen == QLatin1StringView("running tests") || screen == QLatin1StringView("success sheet");
        QString location = QString::fromLatin1(RootNavigator::kTestCaseList);
        if (onDetails) {
            location = details();
            app.selectTestCase({testing::tapButtonStep(QStringLiteral("ok"))});
        } else if (screen.startsWith(QLatin1StringView("settings"))) {
            location = QString::fromLatin1(RootNavigator::kSettings);
        } else if (screen == QLatin1StringView("logs")) {
            location = QString::fromLatin1(RootNavigator::kLogs);
        } else {
            // The list page and the sheets opened over it start with one test case in the store.
            app.addTestCase(QStringLiteral("Login Flow"));
        }
        QVERIFY(app.show(location));
        app.settle();

        if (screen == QLatin1StringView("settings, switches on")) {
            // A single toggle turns logging on only if it starts off, which the plain "settings"
            // row confirms by expecting the switch to be off.
            app.context->loggingEnabled().toggle();
        } else if (screen == QLatin1StringView("logs")) {
            app.context->loggingEnabled().toggle();
            // Swaps in a writer that discards its text before the entry is added, which keeps the
            // entry out of the test output.
            app.context->logStore().setConsoleWriter([](std::string_view) {});
            app.context->logStore().addEntry(testEntry(QStringLiteral("Test Case added: Login")));
        } else if (screen == QLatin1StringView("add test case dialog")) {
            QVERIFY(app.openTestCaseDialog(QStringLiteral("Add Test Case")));
        } else if (screen.startsWith(QLatin1StringView("step editor"))) {
            openStepEditor(app.context->testCaseStore(), app.context->tapLocationMemory(),
                           {.inspector = app.context->widgetInspector(),
                            .picking = app.context->widgetPicking(),
                            .connectivity = app.context->currentConnectivity(),
                            .navigator = app.context->rootNavigator(),
                            .logs = app.context->logStore()});
            // The wait has to come first: stepEditor() returns null while no open sheet holds an
            // editor, and its result is dereferenced right away.
            QVERIFY(app.waitFor(QStringLiteral("stepEditorDialog")));
            StepEditor &editor = *app.stepEditor();
            // The plain "step editor" row matches neither suffix, so its form is checked just as
            // it opens.
            if (screen.endsWith(QLatin1StringView("verify form"))) {
                editor.chooseActionNamed(QStringLiteral("verify"));
                editor.chooseElementTypeNamed(QStringLiteral("textField"));
                editor.chooseCriteriaNamed(QStringLiteral("key"));
            } else if (screen.endsWith(QLatin1StringView("drag form"))) {
                editor.chooseActionNamed(QStringLiteral("dragAndDrop"));
                editor.chooseElementTypeNamed(QStringLiteral("widget"));
                editor.chooseCriteriaNamed(QStringLiteral("positionToPosition"));
            }
        } else if (screen == QLatin1StringView("about")) {
            openAboutSheet(app.context->rootNavigator(), app.context->documentationLinks());
        } else if (screen == QLatin1StringView("consent")) {
            openConsentSheet(app.context->rootNavigator(), app.context->showAnalyticsConsent());
        } else if (screen == QLatin1StringView("yes/no notification")) {
            BottomNotification question;
            question.title = QStringLiteral("Delete Test Case");
            question.message = QStringLiteral("Are you sure you want to delete the selected test case?");
            question.type = BottomNotificationType::yesNo;
            openNotificationSheet(app.context->rootNavigator(), question);
        } else if (screen == QLatin1StringView("error notification")) {
            openNotificationSheet(app.context->rootNavigator(), app.context->testCaseStore(), ErrorNotification{QStringLiteral("Import Failed"), QStringLiteral("x")});
        } else if (screen == QLatin1StringView("running tests")) {
            openRunningTestsSheet(app.context->rootNavigator(), [] {});
        } else if (screen == QLatin1StringView("import/export progress")) {
            openNotificationSheet(app.context->rootNavigator(),
                                  SheetContent{QStringLiteral("ImportExportProgressSheet"),
                                               {{QStringLiteral("title"), QStringLiteral("Exporting Test Case")},
                                                {QStringLiteral("message"), QStringLiteral("Preparing \"Login Flow\" for export...")},
                                                {QStringLiteral("animation"), QStringLiteral("export")}},
                                               {}},
                                  false);
        } else if (screen == QLatin1StringView("success sheet")) {
            openSuccessSheet(app.context->rootNavigator(), QString(), [] {});
        }
        // Settles again because the sheet was opened after the first settle, and walk() would skip
        // parts that are still invisible.
        app.settle();

        QList<Element> tree;
        walk(QAccessible::queryAccessibleInterface(app.window()), 0, tree);
        QStringList listing;
        QStringList problems;
        // Problems are collected instead of failing at the first, so one run reports every faulty
        // element on the screen.
        for (const Element &element : std::as_const(tree)) {
            listing << describe(element);
            const QString problem = problemWith(element);
            if (!problem.isEmpty())
                problems << describe(element).trimmed() + QStringLiteral(": ") + problem;
        }
        // Guards against an empty pass: if the window had no accessible interface, walk() would
        // add nothing and no problem could be found.
        QVERIFY2(tree.size() > 5, qPrintable(listing.join(QLatin1Char('\n'))));
        // Printed before the final check, since a failing QVERIFY2 leaves the function. Setting
        // the variable also prints the tree for rows that pass.
        if (!problems.isEmpty() || qEnvironmentVariableIsSet("TEVRA_LIST_ACCESSIBLE_TREE"))
            qInfo().noquote() << "\n" + listing.join(QLatin1Char('\n'));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // The settings switches: check boxes announced on or off.
        if (screen.startsWith(QLatin1StringView("settings"))) {
            // True for "settings, switches on" and false for plain "settings".
            const bool loggingOn = screen.endsWith(QLatin1StringView("on"));
            int switches = 0;
            for (const Element &element : std::as_const(tree)) {
                if (!element.object || !element.object->inherits("QQuickSwitch"))
                    continue;
                ++switches;
                QCOMPARE(element.role, QAccessible::CheckBox);
                QVERIFY(element.state.checkable);
                // Only the logging switch has its on or off state compared with the row; any other
                // switch is checked for its role and for being checkable.
                if (element.name.startsWith(QLatin1StringView("Enable test logging")))
                    QCOMPARE(bool(element.state.checked), loggingOn);
            }
            // Without the count, a page whose switches went missing from the tree would pass,
            // because the loop would have checked nothing.
            QCOMPARE(switches, 2);
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
