/*
 * Drives picking a widget's key or label out of a running demo app into the step editor, with the
 * real VM service connection in between. A PickingWindow starts the target, connects the session
 * and opens the editor; an AppUser then joins the same target over a second connection and selects
 * widgets there. The selection travels back through the app's Inspect event to the picker, which
 * fills the field the test reads. Nearly everything crosses these connections asynchronously, so
 * the tests poll with `until` instead of checking once, and a tap has to come after select mode is
 * on.
 */
#include <QApplication>
#include <QQuickItem>
#include <QTest>

#include "AuthoringWindow.h"
#include "connection/ConnectionFixtures.h"
#include "connection/ConnectivityStatus.h"
#include "connection/JsonRpcClient.h"
#include "connection/VmServiceSession.h"
#include "connection/WidgetInspector.h"
#include "logging/LogStore.h"
#include "ui/details/StepEditor.h"
#include "ui/details/WidgetBrowser.h"
#include "ui/details/WidgetPickSheet.h"

using namespace std::chrono_literals;

using namespace tevra;
using nlohmann::ordered_json;
using testing::AuthoringWindow;

namespace {

// The person in front of the app: taps a widget there. The demo target has
// no window in these tests, so the tap is played through a connection of
// the person's own: selecting a widget posts the same Inspect event a tap in
// select mode posts.
class AppUser {
public:
    // Finds the isolate to talk to by asking each one for its extension RPCs and taking one that
    // registers more than three. The loop doesn't stop at a match, so with several such isolates
    // the last one wins; with none, m_isolateId stays empty and later calls carry an empty id.
    explicit AppUser(const testing::DemoTarget &target)
    {
        testing::await(m_client.open(QUrl(target.wsUri())));
        const ordered_json vm = testing::awaitValue(m_client.call(QStringLiteral("getVM")));
        for (const ordered_json &isolate : vm["isolates"]) {
            ordered_json params = {{"isolateId", isolate["id"]}};
            const ordered_json full = testing::awaitValue(m_client.call(QStringLiteral("getIsolate"), params));
            if (full.contains("extensionRPCs") && full["extensionRPCs"].size() > 3)
                m_isolateId = isolate["id"].get<std::string>();
        }
    }

    // Takes `params` by value so that the isolate id is added to a copy. The prefix is put on
    // here, so callers pass just the last part of the name: "show" becomes
    // ext.flutter.inspector.show. The answer comes back whole; tree callers take its "result"
    // themselves.
    ordered_json call(const char *extension, ordered_json params)
    {
        params["isolateId"] = m_isolateId;
        return testing::awaitValue(m_client.call(QStringLiteral("ext.flutter.inspector.") + QLatin1StringView(extension), params));
    }

    // The inspector id of the first widget under the keyed one whose type is
    // `type`, or of the keyed widget itself.
    std::string idUnder(const std::string &key, const std::string &type = {})
    {
        // The ids in the answer belong to the group "user", the same group `tap` names when it
        // sends one back. The flags are strings because service extensions take their arguments as
        // text.
        const ordered_json tree = call("getRootWidgetTree", {{"groupName", "user"},
                                                              {"isSummaryTree", "true"},
                                                              {"withPreviews", "true"},
                                                              {"fullDetails", "false"}})["result"];
        // An explicit stack instead of recursion. The pointers lead into `tree`, which has to
        // outlive the loop; the bool says whether an ancestor carried the key. Children are popped
        // from the back, so of several matches the one under the later sibling is returned.
        std::vector<std::pair<const ordered_json *, bool>> pending{{&tree, false}};
        while (!pending.empty()) {
            auto [node, inside] = pending.back();
            pending.pop_back();
            const std::string description = node->value("description", "");
            // The quotes and brackets are part of the search, so the key "box_1" isn't found in a
            // description holding <'box_10'>.
            const bool keyed = description.find("<'" + key + "'>") != std::string::npos;
            if (keyed && type.empty())
                return node->value("valueId", "");
            // `inside` is set by an ancestor, so the keyed widget's own type isn't compared. For
            // "login_button" and "Text", the button node is keyed but not inside; its Text child
            // is pushed with inside true and gives the id.
            if (inside && node->value("widgetRuntimeType", "") == type)
                return node->value("valueId", "");
            if (const auto children = node->find("children"); children != node->end())
                for (const ordered_json &child : *children)
                    pending.push_back({&child, inside || keyed});
        }
        // No match gives an empty id, which `tap` would send as it is.
        return {};
    }

    // Walks the same summary tree as idUnder, but matches on the runtime type alone, wherever the
    // widget sits. Here too later siblings are visited first.
    std::string idOfType(const std::string &type)
    {
        const ordered_json tree = call("getRootWidgetTree", {{"groupName", "user"},
                                                              {"isSummaryTree", "true"},
                                                              {"withPreviews", "true"},
                                                              {"fullDetails", "false"}})["result"];
        std::vector<const ordered_json *> pending{&tree};
        while (!pending.empty()) {
            const ordered_json *node = pending.back();
            pending.pop_back();
            if (node->value("widgetRuntimeType", "") == type)
                return node->value("valueId", "");
            if (const auto children = node->find("children"); children != node->end())
                for (const ordered_json &child : *children)
                    pending.push_back(&child);
        }
        return {};
    }

    void tap(const std::string &valueId) { call("setSelectionById", {{"arg", valueId}, {"objectGroup", "user"}}); }
    // Without an "enabled" argument the extension reports the mode and leaves it unchanged, so
    // this can be polled freely. The value comes back as the string "true" or "false", not as a
    // JSON boolean.
    bool selectMode() { return call("show", ordered_json::object())["enabled"] == "true"; }

private:
    JsonRpcClient m_client;
    std::string m_isolateId;
};

// The details page of an empty selected test case, connected to the demo
// target, with the step editor open.
struct PickingWindow : AuthoringWindow {
    // As a member of the derived struct, the target is constructed after the AuthoringWindow base
    // and destroyed before it, so the window outlives the app it was connected to.
    testing::DemoTarget target;

    // Further arguments are added behind --no-window, as aReleaseBuildIsTold does. The test case
    // is stored and selected here, before `open` shows the details page for it.
    explicit PickingWindow(const QStringList &targetArguments = {})
        : target(QStringList{QStringLiteral("--no-window")} + targetArguments)
    {
        const TestCase testCase(QStringLiteral("case-1"), QStringLiteral("Picked"), QString(), {});
        store().appendTestCase(testCase);
        store().selectTestCase(testCase);
    }

    // The session is connected and the status set before the page is shown, so the page comes up
    // already connected. Each later step waits for what the one before brings up, and false means
    // that one of them never appeared.
    bool open()
    {
        testing::await(context->vmServiceSession().connect(target.httpUri()));
        context->currentConnectivity().set(ConnectivityStatus::success);
        if (!show(QString::fromLatin1(RootNavigator::kTestCaseDetails)) || !waitForName(QStringLiteral("Create First Test Step")))
            return false;
        settle();
        if (!driver().click(QStringLiteral("Add Test Step")) || !waitFor(QStringLiteral("stepEditorDialog")))
            return false;
        settle();
        return true;
    }

    // Dereferences without a check, so it may be used only while the editor is open. Tests that
    // watch the editor close ask stepEditor() and compare the pointer.
    StepEditor &editor() { return *stepEditor(); }

    // Clicks the chips in the order given. Each label is looked up after the click before it has
    // settled, so a chip that an earlier choice brings up can be named later in the list. Returns
    // false at the first label without a button, leaving the earlier choices made.
    bool choose(const QStringList &labels)
    {
        for (const QString &label : labels) {
            // The class is tested by name because QQuickAbstractButton has no public C++ header.
            // If several buttons share the label, the last one found is used, here and in
            // chipChosen, so both look at the same chip.
            const auto chips = driver().findAll([&](QQuickItem *item) {
                return testing::QuickDriver::accessibleName(item) == label && item->inherits("QQuickAbstractButton");
            });
            if (chips.isEmpty())
                return false;
            testing::QuickDriver::ensureVisible(chips.constLast());
            driver().clickItem(chips.constLast());
            settle();
        }
        return true;
    }

    // False also when there is no such chip, so a negated check can't tell an unselected chip from
    // an absent one.
    bool chipChosen(const QString &label)
    {
        const auto chips = driver().findAll([&](QQuickItem *item) {
            return testing::QuickDriver::accessibleName(item) == label && item->inherits("QQuickAbstractButton");
        });
        return !chips.isEmpty() && chips.constLast()->property("selected").toBool();
    }

    QString fieldText(const QString &field) { return editor().fieldText(field); }

    // Searches the whole history, case-sensitively; an entry without a message counts as empty
    // text.
    bool logged(const QString &text)
    {
        for (const LogEntry &entry : context->logStore().history()) {
            if (entry.message.value_or(QString()).contains(text))
                return true;
        }
        return false;
    }
};

} // namespace

// Each test creates its TemporarySettings before its PickingWindow, so the settings are in place
// when the window is built and, destroyed in reverse order, are still there while it is torn down.
class WidgetPickingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }
    // The panel releases its tree group as it goes; that call, failed by the
    // closed connection, resumes from the event loop: it runs to its end
    // here rather than staying suspended when the test program exits.
    void cleanup()
    {
        // processEvents doesn't deliver deferred deletions when called outside an event loop, so
        // they are sent explicitly first. Handling one round can post further events or deletions,
        // hence several rounds.
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // A tap on the label of the demo screen's "Log in" button fills the key
    // of the button around it and chooses the Button chip.
    void aTapInTheAppFillsTheKeyAndTheChip()
    {
        testing::TemporarySettings settings;
        PickingWindow app;
        // Switched before the window opens, because the end of this test looks for the pick in the
        // log history.
        app.context->loggingEnabled().toggle();
        QVERIFY(app.open());
        // Starts from the Text chip on purpose: only then does the later check for Button show
        // that the pick changed the choice.
        QVERIFY(app.choose({QStringLiteral("Tap"), QStringLiteral("Text"), QStringLiteral("With Key")}));
        QVERIFY(app.driver().click(QStringLiteral("Pick from App for Key")));
        QVERIFY(app.waitForName(QStringLiteral("Tap a widget in your app")));
        QVERIFY(app.until([&] { return app.editor().canPick() && app.context->widgetPicking().isActive(); }));

        AppUser user(app.target);
        // The tap waits for both sides: the app reports select mode over the user's connection,
        // and the sheet asks for the tap. Sent earlier, it could reach a picker that isn't waiting
        // for it yet.
        QVERIFY(app.until([&] { return user.selectMode(); }));
        QVERIFY(app.until([&] {
            WidgetPickSheet *sheet = app.sheetObject<WidgetPickSheet>(QStringLiteral("picker"));
            return sheet && sheet->message().startsWith(QStringLiteral("Tap the widget"));
        }));
        // Selects the Text inside the button, which has no key of its own in this lookup; the key
        // expected below is that of the ElevatedButton above it.
        user.tap(user.idUnder("login_button", "Text"));

        QVERIFY(app.until([&] { return app.fieldText(QStringLiteral("key")) == QStringLiteral("login_button"); }));
        QVERIFY(app.until([&] { return !app.driver().findByAccessibleName(QStringLiteral("Tap a widget in your app")); }));
        QVERIFY(app.chipChosen(QStringLiteral("Button")));
        QVERIFY(!app.chipChosen(QStringLiteral("Text")));
        QVERIFY(app.chipChosen(QStringLiteral("With Key")));
        QVERIFY(app.until([&] { return !user.selectMode(); }));
        QVERIFY(app.logged(QStringLiteral("Picked widget key: login_button (ElevatedButton)")));
        QVERIFY(app.driver().screenshot(QStringLiteral("widgetpicking-picked")));
    }

    // Button + With Label takes the tapped button's text, from anywhere on it.
    void aTapFillsAButtonsLabel()
    {
        testing::TemporarySettings settings;
        PickingWindow app;
        QVERIFY(app.open());
        QVERIFY(app.choose({QStringLiteral("Tap"), QStringLiteral("Button"), QStringLiteral("With Label")}));
        QVERIFY(app.waitForName(QStringLiteral("Pick from App for Label")));
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Pick from App for Key")));
        AppUser user(app.target);
        QVERIFY(app.driver().click(QStringLiteral("Pick from App for Label")));
        QVERIFY(app.until([&] { return user.selectMode(); }));
        // Without a type, idUnder returns the keyed button itself. The text is then expected in
        // the field named "key", which holds the label too when With Label is chosen.
        user.tap(user.idUnder("increment_button"));
        QVERIFY(app.until([&] { return app.fieldText(QStringLiteral("key")) == QStringLiteral("Add one"); }));
        QVERIFY(app.chipChosen(QStringLiteral("With Label")));
    }

    // "Cancel" ends select mode in the app; so does closing the editor.
    void cancelAndClosingTheEditorEndSelectMode()
    {
        testing::TemporarySettings settings;
        PickingWindow app;
        QVERIFY(app.open());
        QVERIFY(app.choose({QStringLiteral("Tap"), QStringLiteral("Button"), QStringLiteral("With Key")}));
        AppUser user(app.target);

        QVERIFY(app.driver().click(QStringLiteral("Pick from App for Key")));
        QVERIFY(app.until([&] { return user.selectMode(); }));
        QVERIFY(app.driver().click(QStringLiteral("Cancel")));
        QVERIFY(app.until([&] { return !user.selectMode() && !app.driver().findByAccessibleName(QStringLiteral("Tap a widget in your app")); }));
        // A cancelled pick leaves the field empty, and the second half shows that picking can be
        // started again afterwards.
        QCOMPARE(app.fieldText(QStringLiteral("key")), QString());

        QVERIFY(app.driver().click(QStringLiteral("Pick from App for Key")));
        QVERIFY(app.until([&] { return user.selectMode(); }));
        QQuickItem *dialog = app.driver().findByObjectName(QStringLiteral("stepEditorDialog"));
        QVERIFY(dialog);
        // Closes the editor through the navigator while the pick is still running, so no button of
        // the pick sheet is involved in ending it.
        QVERIFY(app.navigator().closeSheet(dialog->property("sheetId").toInt()));
        QVERIFY(app.until([&] { return !app.stepEditor(); }));
        QVERIFY(app.until([&] { return !user.selectMode() && !app.context->widgetPicking().isActive(); }));
    }

    // A tap on a widget whose nearest key is the app's own hash key says so
    // and waits for another tap.
    void aTapWithoutAUsableKeyWaitsForAnother()
    {
        testing::TemporarySettings settings;
        PickingWindow app;
        QVERIFY(app.open());
        QVERIFY(app.choose({QStringLiteral("Tap"), QStringLiteral("Widget"), QStringLiteral("With Key")}));
        AppUser user(app.target);
        QVERIFY(app.waitForName(QStringLiteral("Pick from App for Key")));
        QVERIFY(app.driver().click(QStringLiteral("Pick from App for Key")));
        QVERIFY(app.until([&] { return user.selectMode(); }));

        user.tap(user.idOfType("Column"));
        // Declared outside the lambda because the checks after the wait still read the sheet's
        // message.
        WidgetPickSheet *sheet = nullptr;
        QVERIFY(app.until([&] {
            sheet = app.sheetObject<WidgetPickSheet>(QStringLiteral("picker"));
            return sheet && sheet->message().startsWith(QStringLiteral("You tapped"));
        }));
        QVERIFY2(sheet->message().contains(QStringLiteral("changes every time")), qPrintable(sheet->message()));
        QVERIFY(user.selectMode());

        // The pick was not started again: this second tap is answered by the same one, which is
        // why select mode had to be still on.
        user.tap(user.idUnder("basket"));
        QVERIFY(app.until([&] { return app.fieldText(QStringLiteral("key")) == QStringLiteral("basket"); }));
    }

    // A release build has no inspector: the sheet says so, and the app is
    // left as it was.
    void aReleaseBuildIsTold()
    {
        testing::TemporarySettings settings;
        PickingWindow app({QStringLiteral("--release-build")});
        QVERIFY(app.open());
        QVERIFY(app.choose({QStringLiteral("Tap"), QStringLiteral("Button"), QStringLiteral("With Key")}));
        QVERIFY(app.driver().click(QStringLiteral("Pick from App for Key")));
        QVERIFY(app.waitForName(QString::fromLatin1(WidgetPickSheet::kNeedsDebugMode)));
        QVERIFY(app.until([&] { return !app.driver().findByAccessibleName(QStringLiteral("Tap a widget in your app")); }));
        QVERIFY(!app.context->widgetPicking().isActive());
        QVERIFY(app.driver().click(QStringLiteral("Dismiss")));
        QVERIFY(app.until([&] { return !app.driver().findByAccessibleName(QString::fromLatin1(WidgetPickSheet::kNeedsDebugMode)); }));
        // Dismissing the message closes just that; the step being edited stays open.
        QVERIFY(app.stepEditor());
    }

    // "Browse Widgets": a search narrows the tree to the item, and "Use"
    // fills the field and closes the panel.
    void browsingUsesASearchedRow()
    {
        testing::TemporarySettings settings;
        PickingWindow app;
        QVERIFY(app.open());
        QVERIFY(app.choose({QStringLiteral("Scroll"), QStringLiteral("ListView"), QStringLiteral("Until Visible")}));
        QVERIFY(app.driver().click(QStringLiteral("Browse Widgets for Item Key")));
        QVERIFY(app.waitForObject(QStringLiteral("browseWidgetsDialog")));
        auto *browser = app.sheetObject<WidgetBrowser>(QStringLiteral("browser"));
        QVERIFY(browser);
        // Not loading alone would also hold for a tree that came back empty, so rows are required
        // as well.
        QVERIFY(app.until([&] { return !browser->isLoading() && browser->rowCount() > 0; }));
        QVERIFY2(browser->message().isEmpty(), qPrintable(browser->message()));

        browser->setSearch(QStringLiteral("product_3"));
        app.settle();
        // One row makes "Use" unambiguous for the click below. It also depends on the demo screen:
        // a key such as product_30 would contain the search text too.
        QCOMPARE(browser->rowCount(), 1);
        QCOMPARE(browser->index(0).data(WidgetBrowser::KeyRole).toString(), QStringLiteral("product_3"));
        QVERIFY(app.driver().click(QStringLiteral("Use")));
        QVERIFY(app.until([&] { return app.fieldText(QStringLiteral("scrollItemKey")) == QStringLiteral("product_3"); }));
        QVERIFY(app.until([&] { return !app.driver().findByObjectName(QStringLiteral("browseWidgetsDialog")); }));
        QVERIFY(app.chipChosen(QStringLiteral("ListView")));
    }

    // Ids the app no longer holds (its groups were disposed, as a hot
    // restart does) make the panel load the tree again instead of failing.
    void anExpiredTreeIsLoadedAgain()
    {
        testing::TemporarySettings settings;
        PickingWindow app;
        QVERIFY(app.open());
        QVERIFY(app.choose({QStringLiteral("Tap"), QStringLiteral("Button"), QStringLiteral("With Key")}));
        QVERIFY(app.waitForName(QStringLiteral("Browse Widgets for Key")));
        QVERIFY(app.driver().click(QStringLiteral("Browse Widgets for Key")));
        QVERIFY(app.waitForObject(QStringLiteral("browseWidgetsDialog")));
        auto *browser = app.sheetObject<WidgetBrowser>(QStringLiteral("browser"));
        QVERIFY(browser);
        QVERIFY(app.until([&] { return !browser->isLoading() && browser->rowCount() > 0; }));

        AppUser user(app.target);
        // Sent over the user's connection, so the panel isn't told that the ids it holds have
        // become invalid.
        user.call("disposeAllGroups", ordered_json::object());
        // Searching works on the rows already loaded and still finds the button; it is `select`
        // that needs the app to know the id, and so brings the reload about.
        browser->setSearch(QStringLiteral("login_button"));
        app.settle();
        QCOMPARE(browser->rowCount(), 1);
        browser->select(0);
        QVERIFY(app.until([&] { return !browser->message().isEmpty() && !browser->isLoading(); }));
        QCOMPARE(browser->message(), QStringLiteral("The app's widget tree changed; it has been loaded again."));
        // Still one row: the search stays in force over the newly loaded tree.
        QCOMPARE(browser->rowCount(), 1);

        // The tree read again is usable at once.
        QVERIFY(app.driver().click(QStringLiteral("Use")));
        QVERIFY(app.until([&] { return app.fieldText(QStringLiteral("key")) == QStringLiteral("login_button"); }));
    }
};

QTEST_MAIN(WidgetPickingTest)
#include "tst_widgetpicking.moc"
