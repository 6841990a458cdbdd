/*
 * Tests how the app's widget tree is fetched, how one widget in it is turned into a key or a
 * button label, and how a pick runs from its start to the user's tap. Most tests use InspectedApp,
 * which connects a session to a headless demo-target, while a few script a FakeVmService to refuse
 * calls or hold answers back. Widget ids belong to a named group and stop working when it is
 * disposed, so the test's own taps use ids from a separate group. A pick is followed through its
 * signals, the log entries it adds and the app's select mode.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <set>

#include "connection/VmServiceSession.h"
#include "connection/WidgetInspector.h"
#include "connection/WidgetPicking.h"
#include "ConnectionFixtures.h"

using namespace tevra;
using namespace tevra::testing;
using nlohmann::ordered_json;
using E = TevraTestElementType;

// Makes WidgetPick known to QVariant, the form in which QSignalSpy stores signal arguments and the
// data rows store their values.
Q_DECLARE_METATYPE(tevra::WidgetPick)

namespace {

// Ids this test asks for itself live in a group of their own, apart from
// the inspector's.
constexpr char kOwnGroup[] = "test-own-group";

QString extension(const char *name)
{
    return QStringLiteral("ext.flutter.inspector.") + QLatin1StringView(name);
}

// One extension call through the session's client; the extension's answer.
ordered_json callExtension(VmServiceSession &session, const char *name, ordered_json params = ordered_json::object())
{
    return awaitValue(session.callOnUiIsolate(extension(name), std::move(params)));
}

// Collects text keys only, so nodes with a GlobalKey or a number key are left out. Being a set
// without ids, it lets two fetches of the same screen be compared.
std::set<QString> keysOf(const InspectorTree &tree)
{
    std::set<QString> keys;
    for (const InspectorNode &node : tree.nodes) {
        if (node.key.kind == WidgetKey::Kind::text)
            keys.insert(node.key.value);
    }
    return keys;
}

// The node with a string key, or the first node shown with `key` as its key text.
const InspectorNode *keyed(const InspectorTree &tree, const QString &key)
{
    // Walks the nodes in tree order and tests both conditions on each, so the first match of
    // either kind wins. The result points into tree.nodes and is valid only while that tree lives
    // unchanged.
    for (const InspectorNode &node : tree.nodes) {
        // A text key matches by its value, such as login_button. Other keys match by the text
        // shown for them, such as [<3>], and the check for emptiness keeps nodes without a shown
        // key from matching an empty search.
        if ((node.key.kind == WidgetKey::Kind::text && node.key.value == key) || (!node.key.shown.isEmpty() && node.key.shown == key))
            return &node;
    }
    // Several callers use the result without a check, so they may only ask for keys known to be on
    // the screen.
    return nullptr;
}

// The first Text at or below a node.
const InspectorNode *textBelow(const InspectorTree &tree, const InspectorNode &top)
{
    // The index comes from pointer subtraction, so top has to be an element of this tree's own
    // nodes and not a copy.
    const std::size_t start = std::size_t(&top - tree.nodes.data());
    for (std::size_t i = start; i < tree.nodes.size(); ++i) {
        // Nodes lie in depth-first order, so a subtree is the run of deeper nodes after its top.
        // With a top at depth 5 followed by depths 6, 7 and 5, the last one ends the search. The
        // test on start lets top itself be looked at.
        if (i > start && tree.nodes[i].depth <= top.depth)
            break;
        if (tree.nodes[i].runtimeType == QLatin1StringView("Text"))
            return &tree.nodes[i];
    }
    return nullptr;
}

// The summary tree with previews, its ids in the test's own group.
InspectorTree ownTree(VmServiceSession &session)
{
    // Service extension parameters travel as strings, so the flags are "true" and "false" in
    // quotes and not JSON booleans.
    const ordered_json answer = callExtension(
        session, "getRootWidgetTree",
        {{"groupName", kOwnGroup}, {"isSummaryTree", "true"}, {"withPreviews", "true"}, {"fullDetails", "false"}});
    return readInspectorTree(answer.at("result"));
}

// What the user does by tapping a widget in select mode, as far as a tool
// can see it: the selection changes and an Inspect event follows.
void userSelects(VmServiceSession &session, const QString &valueId)
{
    const ordered_json answer =
        callExtension(session, "setSelectionById", {{"arg", valueId.toStdString()}, {"objectGroup", kOwnGroup}});
    // A failed check returns from this helper only. The calling test is marked as failed but goes
    // on.
    QVERIFY2(answer.at("result") == true, answer.dump().c_str());
}

// Calling show without parameters reads the state and leaves it alone. The answer is a string,
// hence the comparisons with "true" and "false". The call is also a full round trip, so events the
// app sent before its answer have arrived when it returns.
QString selectModeState(VmServiceSession &session)
{
    return QString::fromStdString(callExtension(session, "show").at("enabled").get<std::string>());
}

// A screen with widgets whose keys a step cannot name.
QString writeScreen(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("widget_tree.json"));
    // Closed when the function returns, so the content is on disk before a target is started with
    // the path.
    QFile file(path);
    // QVERIFY contains a plain return and cannot be used in a function that returns a value, so a
    // failure here ends the whole program.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen");
    // The first two widgets show a key text that is not a plain text key, and login_button has a
    // usable one, so a test can go from rejected taps to an accepted one on the same screen.
    file.write(R"({
  "viewport": {"width": 400, "height": 800},
  "widgets": [
    {"key": "hash_text", "keyText": "[GlobalKey#1a2b3]", "type": "text", "label": "Hash", "text": "Hashed", "rect": [16, 16, 368, 40]},
    {"key": "number_text", "keyText": "[<3>]", "type": "text", "label": "Number", "text": "Numbered", "rect": [16, 64, 368, 40]},
    {"key": "login_button", "type": "button", "label": "Log in", "rect": [264, 120, 120, 40]}
  ]
})");
    return path;
}

// demo-target, headless, and a session connected to it.
struct InspectedApp {
    // The order of the members matters. The references are taken from f, so f has to come before
    // them, and since destruction runs backwards the session goes away before the target it is
    // connected to.
    DemoTarget target;
    ConnectionFixture f;
    VmServiceSession &session;
    WidgetInspector &inspector;

    // Takes the list by value because --no-window is appended to it.
    explicit InspectedApp(QStringList arguments = {})
        : target(arguments << QStringLiteral("--no-window")), session(f.context->vmServiceSession()),
          inspector(f.context->widgetInspector())
    {
        // The constructor waits for the connect, so a test can call the app as soon as the object
        // exists.
        await(session.connect(target.httpUri()));
    }
};

} // namespace

// Slots that need refused calls or answers held back at a chosen moment script a FakeVmService;
// the others run against demo-target.
class WidgetInspectorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // getRootWidgetTree on a current app, getRootWidgetSummaryTreeWithPreviews
    // on an older one; a parameter under a wrong name makes demo-target
    // answer with an error, a missing withPreviews loses the previews.
    void theTreeComesFromTheNewestCallTheAppHas_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("current Flutter") << QStringList{};
        QTest::newRow("Flutter before 3.24") << QStringList{QStringLiteral("--older-flutter")};
    }

    void theTreeComesFromTheNewestCallTheAppHas()
    {
        QFETCH(QStringList, arguments);
        InspectedApp app(arguments);
        const InspectorTree tree = awaitValue(app.inspector.fetchTree());
        QVERIFY(!tree.nodes.empty());
        // The nodes are stored with the root first, so index 0 is the root whatever the screen
        // shows.
        QCOMPARE(tree.nodes[0].description, QStringLiteral("[root]"));
        const std::set<QString> keys = keysOf(tree);
        for (const char *key : {"title_text", "counter_text", "increment_button", "login_button", "email_field", "notes_area",
                                "product_list", "product_3", "drag_source", "basket"})
            QVERIFY2(keys.count(QLatin1StringView(key)), key);

        // Used without a null check because the loop above has already found login_button among
        // the text keys.
        const InspectorNode *login = keyed(tree, QStringLiteral("login_button"));
        QCOMPARE(login->runtimeType, QStringLiteral("ElevatedButton"));
        QVERIFY(login->createdByLocalProject);
        const InspectorNode *label = textBelow(tree, *login);
        QVERIFY(label);
        QCOMPARE(label->textPreview, QStringLiteral("Log in"));
        // Reading and highlighting a widget both take its value id, so a node without one could be
        // shown but not used.
        for (const InspectorNode &node : tree.nodes)
            QVERIFY2(!node.valueId.isEmpty(), qPrintable(node.description));
        // The ids live in the tree group: they answer until it is released.
        QVERIFY(!callExtension(app.session, "getProperties",
                               {{"arg", login->valueId.toStdString()}, {"objectGroup", WidgetInspector::kTreeGroup}})
                     .at("result")
                     .empty());
    }

    // Trees far wider and deeper than the demo screen come whole.
    void largeTreesAreFetched_data()
    {
        // The minimums are lower bounds, since the normal screen's own widgets come on top of the
        // added ones. A minimum depth of 0 means that depth is not checked.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("minimumNodes");
        QTest::addColumn<int>("minimumDepth");
        QTest::newRow("20,000 widgets in one Column") << QStringList{QStringLiteral("--filler-nodes"), QStringLiteral("20000")} << 20000 << 0;
        QTest::newRow("a chain of 1,000 widgets") << QStringList{QStringLiteral("--filler-depth"), QStringLiteral("1000")} << 1000 << 1000;
    }

    void largeTreesAreFetched()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, minimumNodes);
        QFETCH(int, minimumDepth);
        InspectedApp app(arguments);
        InspectorTree tree;
        // Caught here so that the error's own text is reported as the reason the row failed.
        try {
            tree = awaitValue(app.inspector.fetchTree());
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
        QVERIFY(int(tree.nodes.size()) >= minimumNodes);
        QVERIFY(keysOf(tree).count(QStringLiteral("login_button")));
        // The chain ends in a widget with the key deep_leaf. Finding it at depth 1,000 or more
        // shows that the nesting was neither cut short nor flattened.
        if (minimumDepth > 0) {
            const InspectorNode *leaf = keyed(tree, QStringLiteral("deep_leaf"));
            QVERIFY(leaf);
            QVERIFY(leaf->depth >= minimumDepth);
        }
        // A reply of this size must also leave the connection open for the calls that follow.
        QVERIFY(app.session.isConnected());
    }

    void aFetchReplacesTheIdsOfTheLastOne()
    {
        InspectedApp app;
        const InspectorTree first = awaitValue(app.inspector.fetchTree());
        const QString oldId = keyed(first, QStringLiteral("login_button"))->valueId;
        const InspectorTree second = awaitValue(app.inspector.fetchTree());
        // The screen has not changed, so the keys are the same and only the ids differ.
        QCOMPARE(keysOf(second), keysOf(first));
        const QString newId = keyed(second, QStringLiteral("login_button"))->valueId;
        QVERIFY(newId != oldId);
        QCOMPARE(awaitValue(app.inspector.readNode(newId, PickField::key)).key, QStringLiteral("login_button"));
        // The fetch for the second tree released the group that the first tree's ids belonged to.
        // The old id has to fail, and in the way that isExpiredId recognises, not with just any
        // error.
        try {
            awaitValue(app.inspector.readNode(oldId, PickField::key));
            QFAIL("an id of the replaced tree still answered");
        } catch (const std::exception &error) {
            QVERIFY2(WidgetInspector::isExpiredId(error), error.what());
        }
    }

    // The answer of an app that has only the oldest call, or lists a newer
    // one it does not answer: a fake VM Service checks the parameters.
    void olderCallsAreTriedInTurn_data()
    {
        // listed is what the isolate claims to offer and answered is what really works. The rows
        // where they differ make the inspector move on after a refused call.
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("answered");
        QTest::addColumn<QString>("expectedCall");
        // Ordered from newest to oldest, the order in which the calls are to be tried.
        const QStringList all{QStringLiteral("getRootWidgetTree"), QStringLiteral("getRootWidgetSummaryTreeWithPreviews"),
                              QStringLiteral("getRootWidgetSummaryTree")};
        QTest::newRow("only the oldest") << QStringList{all[2]} << QStringList{all[2]} << all[2];
        // getRootWidgetTree is listed but refused with "Method not found", so the inspector has to
        // go on to all[1] and stop there.
        QTest::newRow("newest listed but not answered") << all << QStringList{all[1], all[2]} << all[1];
        QTest::newRow("none of the newer answered") << all << QStringList{all[2]} << all[2];
        QTest::newRow("all answered") << all << all << all[0];
    }

    void olderCallsAreTriedInTurn()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, answered);
        QFETCH(QString, expectedCall);
        FakeVmService peer;
        peer.answerAll = true;
        QStringList calls;
        peer.handler = [&](QWebSocket &socket, const ordered_json &request) {
            const QString method = QString::fromStdString(request.at("method").get<std::string>());
            if (method == QLatin1StringView("getVM")) {
                FakeVmService::reply(socket, request,
                                     {{"type", "VM"}, {"isolates", {{{"type", "@Isolate"}, {"id", FakeVmService::kIsolateId}, {"name", "main"}}}}});
                return;
            }
            // Adds the listed tree calls to the two extensions by which the session recognises the
            // isolate. Without at least one of those the connect would fail before a tree is asked
            // for.
            if (method == QLatin1StringView("getIsolate")) {
                ordered_json extensions = {VmServiceSession::kPingExtension, VmServiceSession::kCommandExtension};
                for (const QString &name : listed)
                    extensions.push_back(("ext.flutter.inspector." + name).toStdString());
                FakeVmService::reply(socket, request, {{"type", "Isolate"}, {"id", FakeVmService::kIsolateId}, {"extensionRPCs", extensions}});
                return;
            }
            // Whatever is left is taken to be an inspector extension, so the prefix is cut off by
            // its length without a check.
            const QString name = method.mid(QStringLiteral("ext.flutter.inspector.").size());
            calls << name;
            // Answered before the check against the list, so releasing the group works in every
            // row. It has been recorded in calls by then.
            if (name == QLatin1StringView("disposeGroup")) {
                FakeVmService::reply(socket, request, {{"result", nullptr}});
                return;
            }
            if (!answered.contains(name)) {
                // Error -32601 is JSON-RPC's code for an unknown method. It is the refusal that
                // sends the inspector on to the next older call.
                socket.sendTextMessage(QString::fromStdString(
                    ordered_json{{"jsonrpc", "2.0"}, {"error", {{"code", -32601}, {"message", "Method not found"}}}, {"id", request["id"]}}.dump()));
                return;
            }
            // Each call's own parameter names, as Flutter reads them.
            const ordered_json &params = request.at("params");
            // The oldest call names its group objectGroup, the two newer ones groupName.
            const char *groupParam = name == QLatin1StringView("getRootWidgetSummaryTree") ? "objectGroup" : "groupName";
            ordered_json expected = {{groupParam, WidgetInspector::kTreeGroup}, {"isolateId", FakeVmService::kIsolateId}};
            if (name == QLatin1StringView("getRootWidgetTree"))
                expected = {{"groupName", WidgetInspector::kTreeGroup}, {"isSummaryTree", "true"}, {"withPreviews", "true"},
                            {"fullDetails", "false"}, {"isolateId", FakeVmService::kIsolateId}};
            // ordered_json keeps the order of insertion and compares objects by it, so the
            // parameters have to match in order too, with isolateId last.
            if (params != expected) {
                // A different error from the refusal above. It carries the parameters received in
                // its details, so a mismatch can be told from a call the app lacks.
                socket.sendTextMessage(QString::fromStdString(
                    ordered_json{{"jsonrpc", "2.0"}, {"error", {{"code", -32000}, {"message", "Server error"}, {"data", {{"details", params.dump()}}}}}, {"id", request["id"]}}.dump()));
                return;
            }
            // The child's description starts with the name of the call being answered. For
            // getRootWidgetTree it is "getRootWidgetTree-[<'answered'>]", which is read as a type
            // and a key, so the type of node 1 tells which call produced the tree.
            FakeVmService::reply(socket, request,
                                 {{"result", {{"description", "[root]"}, {"children", {{{"description", name.toStdString() + "-[<'answered'>]"}}}}}}});
        };
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.connect(peer.wsUri()));
        const InspectorTree tree = awaitValue(f.context->widgetInspector().fetchTree());
        QCOMPARE(tree.nodes.size(), std::size_t(2));
        QCOMPARE(tree.nodes[1].runtimeType, expectedCall);
        // The ids of an earlier tree are released before a new one is asked for, even on the first
        // fetch.
        QCOMPARE(calls.first(), QStringLiteral("disposeGroup"));
        QCOMPARE(calls.last(), expectedCall);
    }

    void aReleaseBuildHasNoInspector()
    {
        InspectedApp app({QStringLiteral("--release-build")});
        QVERIFY(!awaitValue(app.inspector.isAvailable()));
        // Lambdas, so that each call starts only when its turn comes. The made-up id in the last
        // one makes no difference: the missing inspector is reported, not an expired id.
        for (const auto &attempt : std::initializer_list<std::function<QString()>>{
                 [&] { return failureText(app.inspector.fetchTree()); },
                 [&] { return failureText(app.inspector.readSelection(PickField::key)); },
                 [&] { return failureText(app.inspector.readNode(QStringLiteral("inspector-1"), PickField::label)); }})
            QCOMPARE(attempt(), QString::fromUtf8(InspectorUnavailable().what()));
    }

    // A node of the browsed tree, read for each field.
    void nodesReadForAKeyOrALabel_data()
    {
        // With itsText the read starts at the Text inside the keyed widget, where a tap would
        // land, and otherwise at the widget itself. An empty keyedType means that the type is not
        // compared for that row.
        QTest::addColumn<QString>("widgetKey");
        QTest::addColumn<bool>("itsText");
        QTest::addColumn<PickField>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("keyedType");
        QTest::addColumn<E>("elementType");
        QTest::addColumn<QString>("reason");
        // The Text has no key of its own to offer, so the answer comes from the button around it:
        // key login_button, found on an ElevatedButton.
        QTest::newRow("key: the login button's Text") << "login_button" << true << PickField::key << "login_button" << "" << "ElevatedButton"
                                                      << E::button << "";
        QTest::newRow("key: the login button") << "login_button" << false << PickField::key << "login_button" << "" << "ElevatedButton"
                                               << E::button << "";
        QTest::newRow("key: a list item") << "product_3" << false << PickField::key << "product_3" << "" << "" << E::widget << "";
        QTest::newRow("key: the email field") << "email_field" << false << PickField::key << "email_field" << "" << "" << E::textField << "";
        QTest::newRow("label: the login button's Text") << "login_button" << true << PickField::label << "" << "Log in" << "ElevatedButton"
                                                        << E::button << "";
        QTest::newRow("label: the login button") << "login_button" << false << PickField::label << "" << "Log in" << "ElevatedButton"
                                                 << E::button << "";
        // This Text has a key, but a label was asked for and there is no button around it. The
        // pick comes back with a reason, and its element type is not looked at.
        QTest::newRow("label: a Text outside any button") << "title_text" << false << PickField::label << "" << "" << "" << E::widget
                                                          << "It is not inside a button.";
    }

    void nodesReadForAKeyOrALabel()
    {
        QFETCH(QString, widgetKey);
        QFETCH(bool, itsText);
        QFETCH(PickField, field);
        QFETCH(QString, keyedType);
        QFETCH(QString, reason);
        InspectedApp app;
        const InspectorTree tree = awaitValue(app.inspector.fetchTree());
        const InspectorNode *node = keyed(tree, widgetKey);
        QVERIFY(node);
        if (itsText)
            node = textBelow(tree, *node);
        // Checked a second time because textBelow may have found no Text.
        QVERIFY(node);
        const WidgetPick pick = awaitValue(app.inspector.readNode(node->valueId, field));
        // Compared first: a reason where none is expected explains the mismatches that would
        // follow.
        QCOMPARE(pick.reason, reason);
        QTEST(pick.key, "key");
        QTEST(pick.label, "label");
        if (!keyedType.isEmpty())
            QCOMPARE(pick.keyedType, keyedType);
        // The element type is dereferenced only for a usable pick, as an unusable one need not
        // have it.
        if (pick.usable())
            QTEST(*pick.elementType, "elementType");
        // tappedType is the node the read started from, while keyedType is the widget that gave
        // the answer. For the login button's Text they are Text and ElevatedButton.
        QCOMPARE(pick.tappedType, node->runtimeType);
        // The rows that start from a Text all use login_button, so its label can be written out
        // here.
        if (itsText)
            QCOMPARE(pick.tappedText, QStringLiteral("Log in"));
    }

    void nothingSelectedIsNoPick()
    {
        InspectedApp app;
        // Having no selection is an ordinary answer with a reason, not an exception.
        const WidgetPick pick = awaitValue(app.inspector.readSelection(PickField::key));
        QVERIFY(!pick.usable());
        QCOMPARE(pick.reason, QStringLiteral("The app reported no selected widget."));
    }

    // An id whose group was disposed fails in a way isExpiredId recognises.
    void idsExpireWithTheirGroup_data()
    {
        // Two rows dispose the group behind the inspector's back, by calling the app directly. The
        // last one uses the inspector's own way of letting the tree go.
        QTest::addColumn<QString>("dispose");
        QTest::newRow("disposeGroup") << "disposeGroup";
        QTest::newRow("disposeAllGroups") << "disposeAllGroups";
        QTest::newRow("releaseTree") << "releaseTree";
    }

    void idsExpireWithTheirGroup()
    {
        QFETCH(QString, dispose);
        InspectedApp app;
        const InspectorTree tree = awaitValue(app.inspector.fetchTree());
        // Copied now, because the id is needed after its group is gone.
        const QString id = keyed(tree, QStringLiteral("login_button"))->valueId;
        if (dispose == QLatin1StringView("disposeGroup"))
            callExtension(app.session, "disposeGroup", {{"objectGroup", WidgetInspector::kTreeGroup}});
        else if (dispose == QLatin1StringView("disposeAllGroups"))
            callExtension(app.session, "disposeAllGroups");
        else
            await(app.inspector.releaseTree());
        for (const PickField field : {PickField::key, PickField::label}) {
            try {
                awaitValue(app.inspector.readNode(id, field));
                QFAIL("a disposed id still answered");
            } catch (const std::exception &error) {
                QVERIFY2(WidgetInspector::isExpiredId(error), error.what());
            }
        }
        // Other failures are not taken for an expired id.
        QVERIFY(!WidgetInspector::isExpiredId(InspectorUnavailable()));
        // This failure also comes from talking to the inspector, but fetching the tree anew would
        // not be the answer to it, so it must not look like an expired id.
        QVERIFY(!WidgetInspector::isExpiredId(InspectorFormatError("The app's widget inspector answered with a list")));
    }

    // The Inspect event a highlight causes is not the user's; the next one is.
    void highlightsAreNotTakenForTheUsersSelection()
    {
        InspectedApp app;
        QSignalSpy selected(&app.inspector, &WidgetInspector::userSelected);
        // Comes before the highlights so that the Debug stream is already being listened to and
        // their Inspect events really arrive.
        await(app.inspector.beginSelectMode());
        const InspectorTree tree = awaitValue(app.inspector.fetchTree());
        const QString login = keyed(tree, QStringLiteral("login_button"))->valueId;
        await(app.inspector.highlight(login));
        // Highlighting what is selected already posts no event and owes none.
        await(app.inspector.highlight(login));
        // A round trip after the events the highlights caused.
        QCOMPARE(selectModeState(app.session), QStringLiteral("true"));
        QCOMPARE(selected.count(), 0);

        // The taps need ids from the test's own group, so the tree is read a second time apart
        // from the inspector's.
        const InspectorTree own = ownTree(app.session);
        userSelects(app.session, keyed(own, QStringLiteral("email_field"))->valueId);
        // The signal may have come while userSelects was still waiting for its answer. In that
        // case wait() would look for another one and time out, so the count is tested first. The
        // same pattern is used for the other signals.
        QVERIFY(selected.count() == 1 || selected.wait());
        // Had the repeated highlight been counted as owing an event, this tap would have been
        // swallowed in its place and the count would still be 0.
        QCOMPARE(selected.count(), 1);
        userSelects(app.session, keyed(own, QStringLiteral("title_text"))->valueId);
        QVERIFY(selected.count() == 2 || selected.wait());
        QCOMPARE(selected.count(), 2);
    }

    // Highlights made before anything listens to the Debug stream cause no
    // event here, so they owe none: the user's later taps all count.
    void highlightsBeforeAPickOweNothing()
    {
        InspectedApp app;
        QSignalSpy selected(&app.inspector, &WidgetInspector::userSelected);
        const InspectorTree tree = awaitValue(app.inspector.fetchTree());
        // Three highlights in a row: if each were counted as owing an event, the next three taps
        // of the user would be ignored. The single tap on basket below would then be lost.
        for (const char *key : {"login_button", "email_field", "title_text"})
            await(app.inspector.highlight(keyed(tree, QString::fromLatin1(key))->valueId));

        await(app.inspector.beginSelectMode());
        const InspectorTree own = ownTree(app.session);
        userSelects(app.session, keyed(own, QStringLiteral("basket"))->valueId);
        QVERIFY(selected.count() == 1 || selected.wait());
        QCOMPARE(selected.count(), 1);
    }

    void selectModeFollowsTheApp()
    {
        InspectedApp app;
        QSignalSpy changed(&app.inspector, &WidgetInspector::selectModeChanged);
        await(app.inspector.beginSelectMode());
        QCOMPARE(selectModeState(app.session), QStringLiteral("true"));
        // The change reaches the session as an event of its own and may come after the answer to
        // the call, so the count is retried.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.last().first().toBool(), true);
        // The app's own exit button.
        callExtension(app.session, "show", {{"enabled", "false"}});
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(changed.last().first().toBool(), false);
        // Select mode is off already at this point. Ending it once more has to leave it off.
        await(app.inspector.endSelectMode());
        QCOMPARE(selectModeState(app.session), QStringLiteral("false"));
    }

    // One pick, from start to the user's tap, for each field.
    void aPickFillsInWhatTheUserTapped_data()
    {
        // Of key and label only the one asked for is filled in, so the other is expected to be
        // empty. tapped names the widget, and itsText moves the tap to the Text inside it.
        QTest::addColumn<PickField>("field");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<bool>("itsText");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("logEntry");
        QTest::newRow("key of the button around a Text") << PickField::key << "login_button" << true << "login_button" << ""
                                                         << "Picked widget key: login_button (ElevatedButton)";
        QTest::newRow("key of a text field") << PickField::key << "email_field" << false << "email_field" << ""
                                             << "Picked widget key: email_field (TextField)";
        QTest::newRow("label of a button's Text") << PickField::label << "login_button" << true << "" << "Log in"
                                                  << "Picked button label: Log in (ElevatedButton)";
        // The tap lands on the button itself and not on its Text, so the label has to be found
        // below the selected widget.
        QTest::newRow("label of a button") << PickField::label << "increment_button" << false << "" << "Add one"
                                           << "Picked button label: Add one (ElevatedButton)";
    }

    void aPickFillsInWhatTheUserTapped()
    {
        QFETCH(PickField, field);
        QFETCH(QString, tapped);
        QFETCH(bool, itsText);
        QFETCH(QString, logEntry);
        InspectedApp app;
        WidgetPicking &picking = app.f.context->widgetPicking();
        // The spies are set up before start, because a signal sent before its spy exists would not
        // be counted.
        QSignalSpy waiting(&picking, &WidgetPicking::waiting);
        QSignalSpy picked(&picking, &WidgetPicking::picked);
        QSignalSpy ended(&picking, &WidgetPicking::ended);
        QSignalSpy failed(&picking, &WidgetPicking::failed);
        QSignalSpy notUsable(&picking, &WidgetPicking::notUsable);
        // Connecting has logged its own lines, so only what is added after this point is compared.
        const qsizetype logsBefore = app.f.logMessages().size();

        picking.start(field);
        QVERIFY(picking.isActive());
        // If the pick never gets to waiting, the message shows the text of the failed signal, if
        // there was one.
        QVERIFY2(waiting.count() || waiting.wait(), qPrintable(failed.isEmpty() ? QString() : failed.first().first().toString()));
        QCOMPARE(selectModeState(app.session), QStringLiteral("true"));

        const InspectorTree own = ownTree(app.session);
        const InspectorNode *node = keyed(own, tapped);
        if (itsText)
            node = textBelow(own, *node);
        userSelects(app.session, node->valueId);
        // If no pick arrives, the reason of a rejected one is shown instead of a bare timeout.
        QVERIFY2(picked.count() || picked.wait(), qPrintable(notUsable.isEmpty() ? QString() : notUsable.first().first().value<WidgetPick>().reason));
        const WidgetPick pick = picked.first().first().value<WidgetPick>();
        QTEST(pick.key, "key");
        QTEST(pick.label, "label");
        QCOMPARE(ended.count(), 1);
        QVERIFY(!picking.isActive());
        QCOMPARE(app.f.logMessages().mid(logsBefore), QStringList{logEntry});
        // Select mode is off again once the pick is over.
        QCOMPARE(selectModeState(app.session), QStringLiteral("false"));
        QVERIFY(failed.isEmpty());
    }

    // A tap on a widget without a usable key is reported and the pick goes
    // on until a usable one is tapped.
    void aTapWithoutAUsableKeyLeavesThePickRunning()
    {
        // Declared before the app, so the folder with the screen file is there when the target
        // starts and is removed only after the target is gone.
        QTemporaryDir dir;
        InspectedApp app({QStringLiteral("--tree"), writeScreen(dir)});
        WidgetPicking &picking = app.f.context->widgetPicking();
        QSignalSpy waiting(&picking, &WidgetPicking::waiting);
        QSignalSpy notUsable(&picking, &WidgetPicking::notUsable);
        QSignalSpy picked(&picking, &WidgetPicking::picked);
        QSignalSpy ended(&picking, &WidgetPicking::ended);
        const qsizetype logsBefore = app.f.logMessages().size();
        picking.start(PickField::key);
        QVERIFY(waiting.count() || waiting.wait());

        const InspectorTree own = ownTree(app.session);
        // These widgets have no text key, so they are looked up by the key text the inspector
        // shows.
        for (const char *shown : {"[GlobalKey#1a2b3]", "[<3>]"}) {
            // The spy keeps the signals of earlier taps, so each round waits for the count to rise
            // above its own starting value.
            const qsizetype before = notUsable.count();
            userSelects(app.session, keyed(own, QLatin1StringView(shown))->valueId);
            QVERIFY(notUsable.count() > before || notUsable.wait());
            const WidgetPick pick = notUsable.last().first().value<WidgetPick>();
            QVERIFY(pick.key.isEmpty());
            QVERIFY2(pick.reason.contains(QLatin1StringView(shown)), qPrintable(pick.reason));
            // A rejected tap must leave both the pick and the app's select mode on, or the user
            // could not try another widget.
            QVERIFY(picking.isActive());
            QCOMPARE(selectModeState(app.session), QStringLiteral("true"));
        }
        QCOMPARE(ended.count(), 0);

        // The tap goes to the Text inside the button, which has no key itself, so the key has to
        // come from the button around it.
        userSelects(app.session, textBelow(own, *keyed(own, QStringLiteral("login_button")))->valueId);
        QVERIFY(picked.count() || picked.wait());
        QCOMPARE(picked.first().first().value<WidgetPick>().key, QStringLiteral("login_button"));
        const QStringList logs = app.f.logMessages().mid(logsBefore);
        // One entry for each tap: two rejected and one accepted.
        QCOMPARE(logs.size(), 3);
        QCOMPARE(logs[0], QStringLiteral("Picked widget has no usable key: Text \"Hashed\". The nearest key, [GlobalKey#1a2b3] on Text, changes every time the app runs."));
        QCOMPARE(logs[1], QStringLiteral("Picked widget has no usable key: Text \"Numbered\". The nearest key, [<3>] on Text, is not a text key."));
        QCOMPARE(logs[2], QStringLiteral("Picked widget key: login_button (ElevatedButton)"));
    }

    // However a pick ends early, it ends once, with one log entry, and
    // select mode is off where the app is still there.
    void aPickEndsEarly_data()
    {
        // The value of how selects the branch in the test. An empty log entry means that nothing
        // is to be logged, as when a new pick takes the place of the old one.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("logEntry");
        QTest::newRow("canceled") << "cancel" << "Widget picking canceled.";
        QTest::newRow("ended in the app") << "app" << "Widget picking ended in the app.";
        QTest::newRow("disconnected") << "disconnect" << "Widget picking ended: the app disconnected.";
        QTest::newRow("the app quit") << "quit" << "Widget picking ended: the app disconnected.";
        QTest::newRow("another pick started") << "restart" << "";
    }

    void aPickEndsEarly()
    {
        QFETCH(QString, how);
        QFETCH(QString, logEntry);
        InspectedApp app;
        WidgetPicking &picking = app.f.context->widgetPicking();
        QSignalSpy waiting(&picking, &WidgetPicking::waiting);
        QSignalSpy ended(&picking, &WidgetPicking::ended);
        QSignalSpy picked(&picking, &WidgetPicking::picked);
        picking.start(PickField::key);
        QVERIFY(waiting.count() || waiting.wait());
        // Taken only when the pick is waiting, so the comparison covers its end and not its start.
        const qsizetype logsBefore = app.f.logMessages().size();

        if (how == QLatin1StringView("cancel")) {
            // Nothing is waited for afterwards, so ended has to be sent before cancel returns.
            picking.cancel();
        } else if (how == QLatin1StringView("app")) {
            callExtension(app.session, "show", {{"enabled", "false"}});
            QVERIFY(ended.count() || ended.wait());
        } else if (how == QLatin1StringView("disconnect")) {
            await(app.session.disconnect());
        } else if (how == QLatin1StringView("quit")) {
            app.target.process().terminate();
            // The process has to be gone before the session can see its connection close, and the
            // signal for the pick comes after that, so the three waits follow this order.
            QVERIFY(app.target.process().waitForFinished(10000));
            QTRY_VERIFY(!app.session.client()->isOpen());
            QVERIFY(ended.count() || ended.wait());
        } else {
            // Starting again ends the first pick, so ended is at 1 while waiting goes to 2, once
            // for each pick.
            picking.start(PickField::label);
            QVERIFY(waiting.count() == 2 || waiting.wait());
        }
        QCOMPARE(ended.count(), 1);
        const QStringList logs = app.f.logMessages().mid(logsBefore);
        // The session may log lines of its own when the connection goes, so the entry is searched
        // for and not compared alone. Select mode cannot be read any more, so the test stops here.
        if (how == QLatin1StringView("disconnect") || how == QLatin1StringView("quit")) {
            QVERIFY(logs.contains(logEntry));
            QVERIFY(!picking.isActive());
            return;
        }
        QCOMPARE(logs, logEntry.isEmpty() ? QStringList{} : QStringList{logEntry});
        QCOMPARE(picking.isActive(), how == QLatin1StringView("restart"));
        QCOMPARE(selectModeState(app.session), how == QLatin1StringView("restart") ? QStringLiteral("true") : QStringLiteral("false"));
        // A later tap fills in nothing once the pick is over.
        if (how != QLatin1StringView("restart")) {
            // Makes sure that the Inspect event of the tap below would reach the session.
            // Otherwise a count of 0 would prove nothing.
            await(app.session.listenToStream(QStringLiteral("Debug")));
            userSelects(app.session, keyed(ownTree(app.session), QStringLiteral("email_field"))->valueId);
            // Also serves as a round trip, so that the event has had its chance to arrive before
            // picked is counted.
            QCOMPARE(selectModeState(app.session), QStringLiteral("false"));
            QCOMPARE(picked.count(), 0);
        }
    }

    // A tap, or the app leaving select mode, while the last tap is still
    // being read is acted on once that read is done, not dropped.
    void whatHappensInTheAppDuringAReadIsNotLost_data()
    {
        QTest::addColumn<bool>("tapsAgain");
        QTest::newRow("another tap") << true;
        QTest::newRow("select mode left") << false;
    }
    void whatHappensInTheAppDuringAReadIsNotLost()
    {
        QFETCH(bool, tapsAgain);
        // A debug app whose parent chains wait until the test answers them.
        FakeVmService app;
        app.answerAll = true;
        // Set by the handler with each request, so that post can send events nobody asked for. It
        // is null until the session has made its first request, so post may be used only after
        // that.
        QWebSocket *peer = nullptr;
        // Requests for a parent chain are kept here unanswered. As long as one is held, the read
        // that asked for it stays open.
        QList<ordered_json> heldChains;
        int selectionReads = 0;
        app.handler = [&](QWebSocket &socket, const ordered_json &request) {
            peer = &socket;
            const std::string method = request["method"];
            const ordered_json params = request.value("params", ordered_json::object());
            if (method == "getVM") {
                FakeVmService::reply(socket, request, {{"type", "VM"}, {"isolates", {{{"type", "@Isolate"}, {"id", FakeVmService::kIsolateId}}}}});
            } else if (method == "getIsolate") {
                FakeVmService::reply(socket, request,
                                     {{"type", "Isolate"},
                                      {"id", FakeVmService::kIsolateId},
                                      {"extensionRPCs",
                                       {"ext.flutter.tevra_tests.command", "ext.flutter.inspector.show", "ext.flutter.inspector.getParentChain",
                                        "ext.flutter.inspector.getSelectedSummaryWidget"}}});
            } else if (method == "streamListen") {
                FakeVmService::reply(socket, request, {{"type", "Success"}});
            } else if (method == "ext.flutter.inspector.show") {
                // Echoes the requested value and keeps no state, so leaving select mode has to be
                // played by posting an event.
                FakeVmService::reply(socket, request, {{"enabled", params.value("enabled", "false")}});
            } else if (method == "ext.flutter.inspector.getSelectedSummaryWidget") {
                ++selectionReads;
                FakeVmService::reply(socket, request, {{"result", {{"description", "Text"}, {"valueId", "inspector-9"}}}});
            } else if (method == "ext.flutter.inspector.getParentChain") {
                heldChains << request;
            } else {
                FakeVmService::reply(socket, request, {{"result", nullptr}});
            }
        };
        // Wraps an event in a streamNotify message, the form in which the VM Service delivers
        // stream events. It has no id, because it answers no request.
        const auto post = [&](const char *streamId, ordered_json event) {
            event["type"] = "Event";
            peer->sendTextMessage(QString::fromStdString(
                ordered_json{{"jsonrpc", "2.0"}, {"method", "streamNotify"}, {"params", {{"streamId", streamId}, {"event", event}}}}.dump()));
        };
        // The path from the root down to the tapped Text, with one widget in between. "Padding"
        // has no key, which makes the pick unusable, while "ElevatedButton-[<'login_button'>]"
        // gives the key login_button.
        const auto chain = [](const char *tappedUnder) {
            return ordered_json{{"result",
                                 {{{"node", {{"description", "[root]"}}}},
                                  {{"node", {{"description", tappedUnder}, {"valueId", "inspector-8"}}}},
                                  {{"node", {{"description", "Text"}, {"valueId", "inspector-9"}, {"textPreview", "Hi"}}}}}}};
        };

        ConnectionFixture f;
        VmServiceSession &session = f.context->vmServiceSession();
        await(session.connect(app.wsUri()));
        WidgetPicking &picking = f.context->widgetPicking();
        QSignalSpy waiting(&picking, &WidgetPicking::waiting);
        QSignalSpy notUsable(&picking, &WidgetPicking::notUsable);
        QSignalSpy picked(&picking, &WidgetPicking::picked);
        QSignalSpy ended(&picking, &WidgetPicking::ended);
        picking.start(PickField::key);
        QVERIFY(waiting.count() || waiting.wait());

        post("Debug", {{"kind", "Inspect"}});
        // Once the chain request has arrived the first read is known to be under way, so the next
        // event falls in the middle of it.
        QTRY_COMPARE(heldChains.size(), 1);
        if (tapsAgain)
            post("Debug", {{"kind", "Inspect"}});
        else
            post("Extension", {{"kind", "Extension"},
                               {"extensionKind", "Flutter.ServiceExtensionStateChanged"},
                               {"extensionData", {{"extension", "ext.flutter.inspector.show"}, {"value", false}}}});
        // Gives the event time to reach the session before the chain is answered. Without the
        // pause it could arrive after the read and the test would cover nothing new.
        QTest::qWait(50);
        FakeVmService::reply(*peer, heldChains[0], chain("Padding"));
        // The first tap is still finished and reported before the waiting event is acted on.
        QTRY_COMPARE(notUsable.count(), 1);

        if (!tapsAgain) {
            QTRY_COMPARE(ended.count(), 1);
            QVERIFY(!picking.isActive());
            QVERIFY(f.logMessages().contains(QStringLiteral("Widget picking ended in the app.")));
            return;
        }
        // The second chain is asked for only after the first read is over, and the selection is
        // read again with it, so the answer is about the later tap.
        QTRY_COMPARE(heldChains.size(), 2);
        QCOMPARE(selectionReads, 2);
        FakeVmService::reply(*peer, heldChains[1], chain("ElevatedButton-[<'login_button'>]"));
        QTRY_COMPARE(picked.count(), 1);
        QCOMPARE(picked.first().first().value<WidgetPick>().key, QStringLiteral("login_button"));
        QCOMPARE(ended.count(), 1);
    }

    void aPickOnAReleaseBuildIsUnavailable()
    {
        InspectedApp app({QStringLiteral("--release-build")});
        WidgetPicking &picking = app.f.context->widgetPicking();
        QSignalSpy unavailable(&picking, &WidgetPicking::unavailable);
        QSignalSpy ended(&picking, &WidgetPicking::ended);
        QSignalSpy waiting(&picking, &WidgetPicking::waiting);
        const qsizetype logsBefore = app.f.logMessages().size();
        picking.start(PickField::key);
        QVERIFY(unavailable.count() || unavailable.wait());
        // The pick counts as ended even though it never got as far as waiting, so a listener that
        // tidies up on ended needs no special case.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(waiting.count(), 0);
        QVERIFY(!picking.isActive());
        // The log gets the same sentence that the inspector's own calls fail with, and nothing
        // else.
        QCOMPARE(app.f.logMessages().mid(logsBefore), QStringList{QString::fromUtf8(InspectorUnavailable().what())});
    }
};

// A core application is enough here too: the widgets are in demo-target, which runs headless, and
// are reached only through the session.
QTEST_GUILESS_MAIN(WidgetInspectorTest)
#include "tst_widgetinspector.moc"
