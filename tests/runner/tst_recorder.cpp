/*
 * Drives a StepRecorder through whole recordings and checks the state, message, offer, saved steps
 * and log entries it leaves. In most tests a real demo app process is the peer: a simulated tap
 * sets the app's inspector selection, the recorder reads the widget, and the test picks a choice
 * from the resulting offer. The test of bad answers uses a fake VM Service instead, so that it can
 * dictate what the inspector says. Waiting works by driving the fixture until a condition holds,
 * and the log mark must be set before the action whose entries are compared.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "connection/InspectorAnswers.h"
#include "connection/WidgetInspector.h"
#include "core/SettingsLimits.h"
#include "core/SettingsStore.h"
#include "RunnerFixture.h"
#include "runner/StepRecorder.h"
#include "store/SavedTestCases.h"

using namespace tevra;
using namespace tevra::testing;
using nlohmann::ordered_json;

namespace {

using State = StepRecorder::State;
using S = TevraTestStepStatus;

// Ids this test asks for itself live in a group of their own, apart from
// the inspector's.
constexpr char kOwnGroup[] = "test-own-group";

// Builds the full RPC name, so "show" becomes "ext.flutter.inspector.show", the form the fake
// app's answer() compares against.
QString extension(const char *name)
{
    return QStringLiteral("ext.flutter.inspector.") + QLatin1StringView(name);
}

// One extension call through the session's client; the extension's answer.
ordered_json callExtension(VmServiceSession &session, const char *name, ordered_json params = ordered_json::object())
{
    return awaitValue(session.callOnUiIsolate(extension(name), std::move(params)));
}

// Calling "show" without an "enabled" argument reads the mode and leaves it as it is, so a test
// can ask at any point without disturbing the recording.
QString selectModeState(VmServiceSession &session)
{
    // The extension answers with the text "true" or "false", not a JSON boolean, which is why
    // callers compare strings. A missing field throws instead of passing as off.
    return QString::fromStdString(callExtension(session, "show").at("enabled").get<std::string>());
}

// The summary tree with previews, its ids in the test's own group.
InspectorTree ownTree(VmServiceSession &session)
{
    // Service extension arguments travel as strings, so the flags are "true" and "false" in
    // quotes. The previews are needed because nodeOf() falls back to a Text's preview.
    const ordered_json answer = callExtension(
        session, "getRootWidgetTree",
        {{"groupName", kOwnGroup}, {"isSummaryTree", "true"}, {"withPreviews", "true"}, {"fullDetails", "false"}});
    return readInspectorTree(answer.at("result"));
}

// The node with a string key, or the first one shown with `key` as its key
// text, or the first Text showing `key`.
const InspectorNode *nodeOf(const InspectorTree &tree, const QString &key)
{
    // Keys are searched through the whole tree before any text is looked at, so a keyed widget
    // wins even when a Text showing the same words comes earlier.
    for (const InspectorNode &node : tree.nodes) {
        // "email_field" matches by value as a string key, while "[GlobalKey#1a2b3]" and "[<3>]"
        // match by their shown form. The isEmpty() test keeps an empty `key` from matching a
        // widget without a key through this second comparison.
        if ((node.key.kind == WidgetKey::Kind::text && node.key.value == key) || (!node.key.shown.isEmpty() && node.key.shown == key))
            return &node;
    }
    // This pass finds "Save" on the written screen: its button has an empty key text, so the Text
    // inside it is the node returned.
    for (const InspectorNode &node : tree.nodes) {
        if (node.runtimeType == QLatin1StringView("Text") && node.textPreview == key)
            return &node;
    }
    return nullptr;
}

// The first Text below a node.
const InspectorNode *textBelow(const InspectorTree &tree, const InspectorNode &top)
{
    // The index comes from pointer arithmetic, so `top` must be an element of this tree's own node
    // list, never a copy or a node from another tree.
    const std::size_t start = std::size_t(&top - tree.nodes.data());
    // Relies on the nodes being listed parent first, with the descendants right behind. The first
    // node at the same depth as `top` or higher up ends its subtree, so a sibling's Text is not
    // returned.
    for (std::size_t i = start + 1; i < tree.nodes.size() && tree.nodes[i].depth > top.depth; ++i) {
        if (tree.nodes[i].runtimeType == QLatin1StringView("Text"))
            return &tree.nodes[i];
    }
    return nullptr;
}

// A screen whose widgets have no key a step can name.
QString writeScreen(const QTemporaryDir &dir)
{
    // The file lies in the caller's temporary directory and goes when that object does, so the
    // directory must outlive the app that reads the screen.
    const QString path = dir.filePath(QStringLiteral("widget_tree.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen");
    // Three cases in one screen: a key that differs from run to run, a key that is a number, and a
    // button with an empty key but a label. The rects are inside the 400 by 800 viewport.
    file.write(R"({
  "viewport": {"width": 400, "height": 800},
  "widgets": [
    {"key": "hash_text", "keyText": "[GlobalKey#1a2b3]", "type": "text", "label": "Hash", "text": "Hashed", "rect": [16, 16, 368, 40]},
    {"key": "number_text", "keyText": "[<3>]", "type": "text", "label": "Number", "text": "Numbered", "rect": [16, 64, 368, 40]},
    {"key": "save_button", "keyText": "", "type": "button", "label": "Save", "rect": [264, 120, 120, 40]}
  ]
})");
    // The QFile is closed as it leaves scope here, so the content is on disk before the caller
    // hands the path to the app.
    return path;
}

// What the recorder said in the log: its own entries since markLog().
QStringList recorderLines(RunnerFixture &f)
{
    QStringList lines;
    for (const QString &line : f.logLines()) {
        // Takes everything after the first separator: "info | Recording stopped." gives "Recording
        // stopped.". A later " | " inside the message is kept. The level is dropped just for the
        // prefix test; the returned lines still carry it.
        const QString message = line.section(QStringLiteral(" | "), 1);
        if (message.startsWith(QLatin1StringView("Recording")) || message.startsWith(QLatin1StringView("Recorded")))
            lines << line;
    }
    return lines;
}

// Counts the reads of taps the recorder has finished, however they ended.
struct ReadCounter {
    // Goes up by one when the recorder leaves the reading state, whether it then offers steps or
    // goes back to waiting.
    int done = 0;
    // The state seen at the previous signal, needed because stateChanged is handled here without
    // an old value.
    bool reading = false;

    explicit ReadCounter(StepRecorder &recorder)
    {
        // The lambda keeps this counter's address, so a counter must stay where it was built. A
        // copy would have no connection of its own and would stop counting.
        QObject::connect(&recorder, &StepRecorder::stateChanged, &recorder, [this, &recorder] {
            const bool now = recorder.state() == State::reading;
            // Only the step from reading to something else counts. Going from waiting to reading
            // sets the flag, and reading to offering then raises `done` from 0 to 1.
            if (reading && !now)
                ++done;
            reading = now;
        });
    }
};

// demo-target, headless, and an app context on virtual time connected to it.
struct RecordingApp {
    // The order of these members matters, since they are initialised in it: `recorder` refers into
    // the context that `f` owns, and `reads` connects to `recorder`.
    DemoTarget target;
    RunnerFixture f;
    StepRecorder &recorder;
    ReadCounter reads;

    // The list is taken by value, so adding the headless switch changes this copy and not the
    // caller's list.
    explicit RecordingApp(QStringList arguments = {})
        : target(arguments << QStringLiteral("--no-window")), recorder(f.context->stepRecorder()), reads(recorder)
    {
        await(f.session().connect(target.httpUri()));
    }

    VmServiceSession &session() { return f.session(); }

    // Records into a new test case of these steps; true once recording
    // waits for a tap.
    bool start(const QList<TestStep> &steps = {})
    {
        // The test case must be selected before start(), because the recorded steps go into the
        // selected one. start() only begins the work; select mode is on once the state reaches
        // waiting.
        f.select(steps);
        recorder.start();
        return f.driveUntil([&] { return recorder.state() == State::waiting; });
    }

    // The user taps the widget known by `key` (see nodeOf), or the Text
    // inside it; true once recording has read the tap.
    bool tap(const QString &key, bool itsText = false)
    {
        // The tree is fetched anew for each tap, so the id used belongs to what is on screen now
        // and not to an earlier step of the test.
        const InspectorTree tree = ownTree(session());
        const InspectorNode *node = nodeOf(tree, key);
        // A node with no Text below it turns into null here and fails the tap, instead of silently
        // tapping the outer widget.
        if (node && itsText)
            node = textBelow(tree, *node);
        if (!node)
            return false;
        // The count is taken before the selection is made, because the Inspect event can arrive
        // while the answer to setSelectionById is still awaited.
        const int before = reads.done;
        if (!userSelects(node->valueId))
            return false;
        // Waits on the count and not on a state: a tap during an offer goes from offering through
        // reading to offering again, so the state alone could not tell a new read from the old
        // offer.
        return f.driveUntil([&] { return reads.done > before; });
    }

    // What the app does on a user's tap in select mode, as far as a tool can
    // see it: the selection changes and an Inspect event follows.
    bool userSelects(const QString &valueId)
    {
        // The arguments are the widget's id and the group that id was handed out in, which must be
        // the group ownTree() asked with.
        const ordered_json answer =
            callExtension(session(), "setSelectionById", {{"arg", valueId.toStdString()}, {"objectGroup", kOwnGroup}});
        // Anything but true makes tap() fail at once, where waiting for a read would just run out.
        return answer.at("result") == true;
    }

    // Gives an empty list both when there is no offer and when an offer has no choices, so tests
    // that care about the difference also look at offer() or the state.
    QStringList choiceNames() const
    {
        QStringList names;
        if (recorder.offer()) {
            for (const RecordChoice &choice : recorder.offer()->choices)
                names << choice.name;
        }
        return names;
    }
    // Gives -1 for a name that is not offered. Callers that index the choices with it directly
    // must have checked the names first.
    int choiceIndex(const QString &name) const { return int(choiceNames().indexOf(name)); }

    // Returns a copy of the list as it is now, so a list kept by a test does not change when steps
    // are added or undone later.
    QList<TestStep> steps() { return f.store().selectedTestCase()->steps(); }

    // Adds the offered choice and, with `run`, lets its run end.
    bool add(const QString &name, const QString &text, bool run)
    {
        // The index is looked up at the time of adding, so tests name a choice and do not depend
        // on its position. A name not on offer adds nothing.
        const int index = choiceIndex(name);
        if (index < 0)
            return false;
        recorder.add(index, text, run);
        // The wait counts on the recorder being in the running state by the time add() returns. If
        // the recorder refuses the step, the state never becomes running and this is true at once,
        // so a true result does not prove that a step was added.
        return !run || f.driveUntil([&] { return recorder.state() != State::running; });
    }

    // Lets what the app still sends come in: a round trip, then the events
    // it caused.
    void roundTrip()
    {
        // The answer comes over the same connection as the app's events, so what was sent before
        // it has come in too. Without a connection there is nothing to ask, and only the pending
        // local events are settled.
        if (session().isConnected())
            selectModeState(session());
        RunnerFixture::settle();
    }
};

// A debug app whose inspector gives the answers a test sets: a fake VM
// Service that lists the inspector's extensions.
struct FakeInspectedApp {
    // Stands in for the app side of the connection; the recorder under test is the real one and
    // reaches it through peer.wsUri().
    FakeVmService peer;
    // The connection that asked last, set by answer(). It is null until the first request, so
    // postInspect() may be called only after the session has connected.
    QWebSocket *socket = nullptr;
    // What getSelectedSummaryWidget answers with while selectedFailure is empty. It is read at the
    // time of the request, so it must be set before postInspect().
    ordered_json selected;
    // What getParentChain answers with while chainFailure is empty, under the same rule.
    ordered_json chain;
    // Instead of the answer, this error (the app's extension error).
    std::optional<std::string> selectedFailure;
    // The same for the parent chain. The two are separate so that the selection can be read well
    // and the chain still fail.
    std::optional<std::string> chainFailure;

    FakeInspectedApp()
    {
        peer.answerAll = true;
        // The handler captures this object's address, so the fake must stay in place while its
        // peer can receive requests.
        peer.handler = [this](QWebSocket &from, const ordered_json &request) { answer(from, request); };
    }

    // The Debug stream's Inspect event, as after a tap in select mode.
    void postInspect()
    {
        // The event names the same isolate id as the getVM and getIsolate answers, so it appears
        // to come from the isolate the session knows.
        const ordered_json event = {{"type", "Event"}, {"kind", "Inspect"}, {"isolate", {{"type", "@Isolate"}, {"id", FakeVmService::kIsolateId}}}};
        socket->sendTextMessage(QString::fromStdString(
            ordered_json{{"jsonrpc", "2.0"}, {"method", "streamNotify"}, {"params", {{"streamId", "Debug"}, {"event", event}}}}.dump()));
    }

    // Flutter's extension error: -32000 with the exception in data.details.
    static ordered_json extensionError(const std::string &method, const std::string &exception)
    {
        // The details are themselves JSON but are sent as a string inside the error's data, hence
        // the extra dump(). A reader has to parse twice to reach the exception text.
        const ordered_json details = {{"exception", exception},
                                      {"stack", "#0      WidgetInspectorService.toObject (package:flutter/src/widgets/widget_inspector.dart:1115:7)"},
                                      {"method", method}};
        return {{"code", -32000}, {"message", "Server error"}, {"data", {{"details", details.dump()}}}};
    }

private:
    void answer(QWebSocket &from, const ordered_json &request)
    {
        // Remembered on each request, so that a later postInspect() goes to the client that is
        // really connected.
        socket = &from;
        const std::string method = request.at("method");
        // A request may come without params; the empty object lets value() below fall back to its
        // default.
        const ordered_json params = request.value("params", ordered_json::object());
        // Repeats the request's id, by which a JSON-RPC client matches an error to the call it
        // made.
        const auto error = [&](const ordered_json &body) {
            from.sendTextMessage(QString::fromStdString(ordered_json{{"jsonrpc", "2.0"}, {"error", body}, {"id", request["id"]}}.dump()));
        };
        if (method == "getVM") {
            FakeVmService::reply(from, request,
                                 {{"type", "VM"}, {"isolates", {{{"type", "@Isolate"}, {"id", FakeVmService::kIsolateId}, {"name", "main"}}}}});
        } else if (method == "getIsolate") {
            // The session's own command extension is listed next to the inspector's.
            // setSelectionById is not in the list, since a tap on this fake is made with
            // postInspect().
            ordered_json extensions = ordered_json::array({VmServiceSession::kCommandExtension});
            for (const char *name : {"show", "getSelectedSummaryWidget", "getSelectedWidget", "getParentChain", "getProperties",
                                     "getRootWidgetTree", "disposeGroup"})
                extensions.push_back(extension(name).toStdString());
            FakeVmService::reply(from, request, {{"type", "Isolate"}, {"id", FakeVmService::kIsolateId}, {"extensionRPCs", extensions}});
        } else if (method == "streamListen") {
            FakeVmService::reply(from, request, {{"type", "Success"}});
        } else if (method == "ext.flutter.inspector.show") {
            // Echoes the mode asked for and keeps none: a request with "true" gets "true", but a
            // plain query gets "false" whatever was set before. selectModeState() therefore tells
            // nothing about this fake.
            FakeVmService::reply(from, request, {{"enabled", params.value("enabled", "false")}, {"method", method}});
        } else if (method == "ext.flutter.inspector.getSelectedSummaryWidget") {
            // A set failure goes before the answer, so a test row can leave a well-formed
            // `selected` in place and still have the call fail.
            if (selectedFailure)
                error(extensionError(method, *selectedFailure));
            else
                FakeVmService::reply(from, request, {{"result", selected}});
        } else if (method == "ext.flutter.inspector.getParentChain") {
            if (chainFailure)
                error(extensionError(method, *chainFailure));
            else
                FakeVmService::reply(from, request, {{"result", chain}});
        } else if (method == "ext.flutter.inspector.getRootWidgetTree") {
            // A fixed tree that holds the same keyed Text as the default selection, whatever
            // `selected` and `chain` say.
            FakeVmService::reply(from, request,
                                 {{"result", {{"description", "[root]"}, {"children", {{{"description", "Text-[<'hello'>]"}}}}}}});
        } else {
            // The other calls, such as disposeGroup and getSelectedWidget, get a null result, so
            // the client gets an answer and is not left waiting.
            FakeVmService::reply(from, request, {{"result", nullptr}});
        }
    }
};

// getParentChain's answer for a keyed Text at the end.
ordered_json chainToKeyedText()
{
    // Runs from the root down to the widget tapped. The last entry has the id of kSelectedText,
    // "inspector-9", and so describes the same widget.
    return ordered_json::array({{{"node", {{"description", "[root]"}}}},
                                {{"node", {{"description", "Text-[<'hello'>]"}, {"valueId", "inspector-9"}, {"createdByLocalProject", true},
                                            {"textPreview", "Hello"}}}}});
}

// The selection of a tap that is answered well: it has both a description and an id. The rows of
// answersThatOfferNothing_data() leave out one or the other.
const ordered_json kSelectedText = {{"description", "Text-[<'hello'>]"}, {"valueId", "inspector-9"}, {"createdByLocalProject", true}};

} // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the slot of the
// same name. The tests build their own app and fixture in each run, so no recording or log carries
// over from one to the next.
class StepRecorderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each tap offers the steps that fit the widget tapped, and recording
    // waits for the user's choice.
    void aTapOffersTheStepsThatFitTheWidget_data()
    {
        // The key serves twice: it picks the widget to tap and is the key the offer must name.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("itsText");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("logEntry");
        // Input steps come with a text field, where entering text is the default and not tapping.
        QTest::newRow("the e-mail field") << "email_field" << false
                                          << QStringList{"Tap", "Enter Input", "Clear Input", "Verify Is Visible", "Drag & Drop to..."}
                                          << "Enter Input" << "Picked widget key: email_field (TextField)";
        // The tap lands on the Text inside, which has no key for a step, yet the offer must be for
        // the button around it.
        QTest::newRow("the Log in button's Text") << "login_button" << true << QStringList{"Tap", "Verify Is Visible", "Drag & Drop to..."}
                                                  << "Tap" << "Picked widget key: login_button (ElevatedButton)";
        // Only this row offers scrolling: the tile lies in a list that has a key too.
        QTest::newRow("a list tile") << "product_3" << false
                                     << QStringList{"Tap", "Verify Is Visible", "Scroll Until Visible", "Drag & Drop to..."} << "Tap"
                                     << "Picked widget key: product_3 (ListTile)";
        QTest::newRow("a Text") << "title_text" << false
                                << QStringList{"Tap", "Verify Is Visible", "Verify Has Content", "Drag & Drop to..."}
                                << "Verify Has Content" << "Picked widget key: title_text (Text)";
    }

    void aTapOffersTheStepsThatFitTheWidget()
    {
        QFETCH(QString, key);
        QFETCH(bool, itsText);
        QFETCH(QString, defaultName);
        QFETCH(QString, logEntry);
        RecordingApp app;
        // Marked before start(), so that the entry about the recording having begun is among the
        // lines compared.
        app.f.markLog();
        QVERIFY(app.start());
        QCOMPARE(selectModeState(app.session()), QStringLiteral("true"));
        QCOMPARE(app.recorder.message(), QStringLiteral("Tap a widget in your app."));
        QCOMPARE(recorderLines(app.f), QStringList{QStringLiteral("info | Recording steps for Test Case: Checkout (ID: case-1)")});

        app.f.markLog();
        QVERIFY(app.tap(key, itsText));
        QCOMPARE(app.recorder.state(), State::offering);
        // QTEST compares with the data column of that name. With the names proven equal, the
        // lookups by choiceIndex() below cannot give -1.
        QTEST(app.choiceNames(), "names");
        // Refers to the recorder's own offer, so it must not be used after a further tap or an add
        // replaces or drops that offer.
        const RecordOffer &offer = *app.recorder.offer();
        QCOMPARE(offer.choices[offer.chosen].name, defaultName);
        QCOMPARE(offer.widget.key, key);
        QCOMPARE(recorderLines(app.f), QStringList{QStringLiteral("info | Recording: ") + logEntry});

        if (key == QLatin1StringView("login_button")) {
            // The offer keeps the two apart: `tapped` describes the Text that was hit, `widget`
            // the button whose key the steps use.
            QCOMPARE(offer.tapped, QStringLiteral("Text \"Log in\""));
            const StepDraft &tap = offer.choices[app.choiceIndex(QStringLiteral("Tap"))].draft;
            QCOMPARE(tap.elementType, std::optional(TevraTestElementType::button));
            QCOMPARE(tap.criteria, std::optional(TevraTestCriteria::key));
            QCOMPARE(tap.text(StepFieldId::key), std::optional(QStringLiteral("login_button")));
        } else if (key == QLatin1StringView("product_3")) {
            // The scroll step is about the list, not the tile: its element type is listView, with
            // the list's key to scroll in and the tile's key to scroll to.
            const StepDraft &scroll = offer.choices[app.choiceIndex(QStringLiteral("Scroll Until Visible"))].draft;
            QCOMPARE(scroll.elementType, std::optional(TevraTestElementType::listView));
            QCOMPARE(scroll.text(StepFieldId::scrollKey), std::optional(QStringLiteral("product_list")));
            QCOMPARE(scroll.text(StepFieldId::scrollItemKey), std::optional(QStringLiteral("product_3")));
        } else if (key == QLatin1StringView("title_text")) {
            // The text to verify is filled in with what the widget shows now, so accepting the
            // choice unchanged records the present content.
            const RecordChoice &content = offer.choices[offer.chosen];
            QVERIFY(content.asksText);
            QCOMPARE(content.text, QStringLiteral("Demo Shop"));
        }
        // Select mode stays on for the next tap.
        QCOMPARE(selectModeState(app.session()), QStringLiteral("true"));
    }

    // "Add & Run": the step goes into the selected test case, is saved and
    // runs at once, with select mode off meanwhile and on again after.
    void addAndRunSavesTheStepAndRunsIt()
    {
        RecordingApp app;
        QVERIFY(app.start());
        QVERIFY(app.tap(QStringLiteral("email_field")));
        // Listens from before the add, because a save could otherwise finish before anyone counts
        // it.
        QSignalSpy saved(&app.f.store(), &TestCaseStore::documentSaved);
        QList<State> states;
        connect(&app.recorder, &StepRecorder::stateChanged, this, [&] { states << app.recorder.state(); });
        app.f.markLog();
        QVERIFY(app.add(QStringLiteral("Enter Input"), QStringLiteral("a@b.c"), true));

        QCOMPARE(app.steps().size(), 1);
        const TestStep step = app.steps().constFirst();
        QCOMPARE(step.action(), TevraTestAction::enterText);
        QCOMPARE(step.elementType(), TevraTestElementType::textField);
        QVERIFY(step.subject() == StepSubject(StringSubject{QStringLiteral("email_field")}));
        // Compares the whole object, so an extra parameter would fail here as well as a wrong
        // text.
        QCOMPARE(QString::fromStdString(step.params()->dump()), QStringLiteral(R"({"text":"a@b.c"})"));
        QCOMPARE(step.status(), S::success);
        // Exactly two changes: nothing may come between the run's end and waiting for the next
        // tap.
        QCOMPARE(states, (QList<State>{State::running, State::waiting}));
        QVERIFY2(app.recorder.message().startsWith(QLatin1StringView("Step 1 passed in ")), qPrintable(app.recorder.message()));
        QCOMPARE(selectModeState(app.session()), QStringLiteral("true"));
        // Running one recorded step must not count as a run of the test case, so its status stays
        // untouched.
        QCOMPARE(app.f.caseStatus(), TevraTestCaseStatus::none);
        QVERIFY(app.f.openSheets().isEmpty());
        const QStringList lines = app.f.logLines();
        QCOMPARE(lines.filter(QStringLiteral("Executing command:")), QStringList{QStringLiteral("info | DUD Ozerir: Executing command: enterText")});
        QCOMPARE(recorderLines(app.f).size(), 1);
        QVERIFY2(recorderLines(app.f).constFirst().startsWith(QLatin1StringView("info | Recorded step 1: enterText on textField")),
                 qPrintable(recorderLines(app.f).constFirst()));

        // The step is in memory at once, but the file is written later, so the save has to be
        // waited for before the file is read.
        QVERIFY(app.f.driveUntil([&] { return saved.count() > 0; }));
        // A second store on the same file sees what is on disk and not the first store's memory.
        SettingsStore reopened(app.f.settings.settingsFile());
        await(reopened.load());
        const QList<TestCase> stored = loadDocument(reopened);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.constFirst().steps().size(), 1);
        QCOMPARE(stored.constFirst().steps().constFirst().stepId(), step.stepId());

        // Recording goes on.
        QVERIFY(app.tap(QStringLiteral("title_text")));
        QCOMPARE(app.recorder.state(), State::offering);
    }

    // "Add" sends nothing; "Undo" takes back the steps of this recording,
    // the last first, and none from before it.
    void addWithoutRunAndUndo()
    {
        RecordingApp app;
        // A step from before the recording, which undo must never reach. It also shifts the
        // numbering: the first recorded step is step 2.
        const TestStep earlier = buildNewStep(findText(QStringLiteral("title_text")));
        QVERIFY(app.start({earlier}));
        // The test case already has a step, but none of this recording, so there is nothing to
        // undo yet.
        QVERIFY(!app.recorder.canUndo());
        app.f.markLog();
        QVERIFY(app.tap(QStringLiteral("login_button"), true));
        QVERIFY(app.add(QStringLiteral("Tap"), QString(), false));
        QCOMPARE(app.recorder.state(), State::waiting);
        QCOMPARE(app.recorder.message(), QStringLiteral("Added step 2. Tap a widget in your app."));
        QVERIFY(!app.recorder.offer());
        // A wait needs no tap and no offer. The text is 1.5 as a number subject, and it becomes
        // step 3 after the earlier step and the tap.
        app.recorder.addWait(1.5, false);
        QCOMPARE(app.recorder.message(), QStringLiteral("Added step 3. Tap a widget in your app."));

        const QList<TestStep> steps = app.steps();
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps[1].action(), TevraTestAction::tap);
        QVERIFY(steps[1].subject() == StepSubject(WidgetIdSubject{QStringLiteral("login_button")}));
        QCOMPARE(steps[2].action(), TevraTestAction::wait);
        QVERIFY(steps[2].subject() == StepSubject(NumericSubject{1.5}));
        for (const TestStep &step : steps)
            QCOMPARE(step.status(), S::none);
        // Gives a command that was wrongly sent the time to reach the log, so that finding no
        // "Executing" line means something.
        app.roundTrip();
        QVERIFY(app.f.logLines().filter(QStringLiteral("Executing")).isEmpty());

        QVERIFY(app.recorder.canUndo());
        // Undo goes from three steps to two to one. The third call below finds nothing of this
        // recording and leaves the count, the message and the log alone, hence two log entries and
        // not three.
        app.recorder.undo();
        QCOMPARE(app.steps().size(), 2);
        QCOMPARE(app.steps().constLast().stepId(), steps[1].stepId());
        app.recorder.undo();
        QCOMPARE(app.steps().size(), 1);
        QVERIFY(!app.recorder.canUndo());
        app.recorder.undo();
        QCOMPARE(app.steps().size(), 1);
        QCOMPARE(app.steps().constFirst().stepId(), earlier.stepId());
        QCOMPARE(app.recorder.message(), QStringLiteral("Removed the step recorded last."));
        QCOMPARE(recorderLines(app.f).filter(QStringLiteral("removed the step recorded last")).size(), 2);

        // A step of a recording that has ended is not taken back by the next.
        QVERIFY(app.tap(QStringLiteral("title_text")));
        QVERIFY(app.add(QStringLiteral("Verify Is Visible"), QString(), false));
        // Stopping and starting again begins a new undo history, while the test case keeps its two
        // steps.
        app.recorder.stop();
        app.recorder.start();
        QVERIFY(app.f.driveUntil([&] { return app.recorder.state() == State::waiting; }));
        QVERIFY(!app.recorder.canUndo());
        app.recorder.undo();
        QCOMPARE(app.steps().size(), 2);
    }

    // "Drag & Drop to..." waits for a second tap: the widget to drop on.
    void aDragTakesItsTargetFromTheNextTap()
    {
        RecordingApp app;
        QVERIFY(app.start());
        QVERIFY(app.tap(QStringLiteral("drag_source")));
        // This choice adds no step yet: add() returns with the recorder waiting for the target,
        // and the step list is still empty.
        QVERIFY(app.add(QStringLiteral("Drag & Drop to..."), QString(), false));
        QCOMPARE(app.recorder.state(), State::choosingTarget);
        QCOMPARE(app.recorder.dragSource(), QStringLiteral("drag_source"));
        QCOMPARE(app.recorder.message(), QStringLiteral("Tap the widget to drop \"drag_source\" on."));
        QVERIFY(!app.recorder.offer());
        QVERIFY(app.steps().isEmpty());

        QVERIFY(app.tap(QStringLiteral("basket")));
        QCOMPARE(app.recorder.state(), State::offering);
        // After a source is chosen, the next tap offers just the finished drag and none of the
        // steps that would fit the basket by itself.
        QCOMPARE(app.choiceNames(), QStringList{QStringLiteral("Drag & Drop drag_source to basket")});
        QCOMPARE(app.recorder.offer()->chosen, 0);
        QVERIFY(app.recorder.dragSource().isEmpty());
        // Calls the recorder directly by index, since the single choice is already known to be at
        // 0.
        app.recorder.add(0, QString(), true);
        QVERIFY(app.f.driveUntil([&] { return app.recorder.state() != State::running; }));

        QCOMPARE(app.steps().size(), 1);
        const TestStep step = app.steps().constFirst();
        QCOMPARE(step.action(), TevraTestAction::dragAndDrop);
        // The order in the subject matters: first the widget dragged, then the one it is dropped
        // on.
        QVERIFY(step.subject() == StepSubject(SourceToTargetSubject{QStringLiteral("drag_source"), QStringLiteral("basket")}));
        QCOMPARE(step.status(), S::success);
        QCOMPARE(app.recorder.state(), State::waiting);
    }

    // A widget whose key a step cannot name offers nothing, and the offer
    // says why; a button without one is named by its label.
    void aWidgetWithoutAUsableKey_data()
    {
        // Used by nodeOf() to find the widget: the first two rows match by shown key, the last by
        // the Text's preview.
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("logEntry");
        QTest::newRow("a GlobalKey") << "[GlobalKey#1a2b3]" << QStringList{}
                                     << "Recording: Picked widget has no usable key: Text \"Hashed\". The nearest key, [GlobalKey#1a2b3] on "
                                        "Text, changes every time the app runs.";
        QTest::newRow("a number key") << "[<3>]" << QStringList{}
                                      << "Recording: Picked widget has no usable key: Text \"Numbered\". The nearest key, [<3>] on Text, "
                                         "is not a text key.";
        // The tap hits the Text "Save", and the button around it gives its label. Steps that need
        // a key, such as the drag, are not among the choices.
        QTest::newRow("a button with a label and no key") << "Save" << QStringList{"Tap", "Verify Is Visible"}
                                                          << "Recording: Picked widget has no usable key: Text \"Save\".";
    }

    void aWidgetWithoutAUsableKey()
    {
        QFETCH(QString, tapped);
        QFETCH(QStringList, names);
        QFETCH(QString, logEntry);
        QTemporaryDir dir;
        // `dir` is declared before the app and so is destroyed after it, which keeps the screen
        // file there for as long as the app may need it.
        RecordingApp app({QStringLiteral("--tree"), writeScreen(dir)});
        QVERIFY(app.start());
        app.f.markLog();
        QVERIFY(app.tap(tapped));
        QCOMPARE(app.recorder.state(), State::offering);
        QCOMPARE(app.choiceNames(), names);
        const RecordOffer &offer = *app.recorder.offer();
        QVERIFY(offer.widget.key.isEmpty());
        // Holds for the labelled button too: steps can be offered while the lack of a key is still
        // explained.
        QVERIFY(!offer.widget.keyProblem.isEmpty());
        const QStringList lines = recorderLines(app.f);
        QCOMPARE(lines.size(), 1);
        // Compares just the beginning, since the entry may go on after the expected text.
        QVERIFY2(lines.constFirst().startsWith(QStringLiteral("info | ") + logEntry), qPrintable(lines.constFirst()));
        if (names.isEmpty()) {
            QVERIFY2(offer.widget.keyProblem.contains(tapped), qPrintable(offer.widget.keyProblem));
            // With no choices there is no default either, and -1 marks that. Code that indexes the
            // choices with `chosen` has to check for it.
            QCOMPARE(offer.chosen, -1);
            // Adding index 0 to an empty offer must be ignored: no step appears.
            app.recorder.add(0, QString(), false);
            QVERIFY(app.steps().isEmpty());
            return;
        }
        QCOMPARE(offer.widget.label, QStringLiteral("Save"));
        QCOMPARE(offer.widget.type, QStringLiteral("ElevatedButton"));
        QVERIFY(app.add(QStringLiteral("Tap"), QString(), false));
        QCOMPARE(app.steps().size(), 1);
        // The step finds the button by its label, so the criterion changes along with the subject.
        // Storing "Save" under the key criterion would look for a key of that name.
        QCOMPARE(app.steps().constFirst().criteria(), TevraTestCriteria::withLabel);
        QVERIFY(app.steps().constFirst().subject() == StepSubject(StringSubject{QStringLiteral("Save")}));
    }

    // However recording ends, it ends once, with one log entry, and select
    // mode is off where the app is still there.
    void recordingEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("logEntry");
        QTest::newRow("Stop") << "stop" << "Recording stopped.";
        QTest::newRow("the app left select mode") << "app" << "Recording ended in the app.";
        QTest::newRow("disconnected") << "disconnect" << "Recording ended: the app disconnected.";
        QTest::newRow("the app quit") << "quit" << "Recording ended: the app disconnected.";
    }

    void recordingEnds()
    {
        QFETCH(QString, how);
        QFETCH(QString, logEntry);
        RecordingApp app;
        QVERIFY(app.start());
        // Leaves an offer open, so the check below that no offer remains has something to prove.
        QVERIFY(app.tap(QStringLiteral("title_text")));
        QSignalSpy ended(&app.recorder, &StepRecorder::ended);
        app.f.markLog();

        // In these two cases the connection survives, and the app can still be asked about its
        // select mode afterwards.
        const bool appStays = how == QLatin1StringView("stop") || how == QLatin1StringView("app");
        if (how == QLatin1StringView("stop")) {
            app.recorder.stop();
        } else if (how == QLatin1StringView("app")) {
            // Turns the mode off by a call that does not go through the recorder, which has to
            // notice it from the app's side.
            callExtension(app.session(), "show", {{"enabled", "false"}});
        } else if (how == QLatin1StringView("disconnect")) {
            await(app.session().disconnect());
        } else {
            // Kills the process with no chance to say goodbye, unlike the orderly disconnect
            // above.
            app.target.process().kill();
            QVERIFY(app.target.process().waitForFinished());
        }
        QVERIFY(app.f.driveUntil([&] { return ended.count() > 0; }));
        // The first end has been seen; what follows gives a second one time to turn up. With the
        // app there, a round trip brings in its late events, otherwise the client must be gone or
        // closed first. Only then does a count of 1 prove that recording ended once.
        if (appStays)
            app.roundTrip();
        else
            QVERIFY(app.f.driveUntil([&] { return !app.session().client() || !app.session().client()->isOpen(); }));
        RunnerFixture::settle();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(recorderLines(app.f), QStringList{QStringLiteral("info | ") + logEntry});
        QCOMPARE(app.recorder.state(), State::off);
        QVERIFY(!app.recorder.isRecording());
        QVERIFY(!app.recorder.offer());
        if (!appStays)
            return;
        QCOMPARE(selectModeState(app.session()), QStringLiteral("false"));
        // A tap afterwards is no longer read.
        const int reads = app.reads.done;
        // userSelects() being true shows that the app did change its selection, so an unchanged
        // read count means the recorder ignored it.
        QVERIFY(app.userSelects(nodeOf(ownTree(app.session()), QStringLiteral("counter_text"))->valueId));
        app.roundTrip();
        QCOMPARE(app.reads.done, reads);
        QCOMPARE(app.recorder.state(), State::off);
        QCOMPARE(ended.count(), 1);
    }

    // A recorded step whose command fails stays, marked failed, and
    // recording goes on.
    void aFailingRecordedStepStaysAndRecordingGoesOn()
    {
        RecordingApp app;
        QVERIFY(app.start());
        QVERIFY(app.tap(QStringLiteral("title_text")));
        // The widget shows "Demo Shop", so expecting "Welcome" makes the command itself fail while
        // the connection and the recording are fine.
        QVERIFY(app.add(QStringLiteral("Verify Has Content"), QStringLiteral("Welcome"), true));

        QCOMPARE(app.steps().size(), 1);
        QCOMPARE(app.steps().constFirst().status(), S::error);
        QCOMPARE(app.recorder.message(),
                 QStringLiteral("Step 1 failed: Engine Error: VERIFY Failed: \"title_text\" shows \"Demo Shop\", not \"Welcome\""));
        QCOMPARE(app.recorder.state(), State::waiting);
        QCOMPARE(selectModeState(app.session()), QStringLiteral("true"));
        // The failure is told in the recorder's message alone; no sheet may open and interrupt the
        // recording.
        QVERIFY(app.f.openSheets().isEmpty());
        // A failed step counts as recorded and can be taken back like one that passed.
        QVERIFY(app.recorder.canUndo());
        QVERIFY(app.tap(QStringLiteral("counter_text")));
        QCOMPARE(app.recorder.state(), State::offering);
    }

    // At the limit, recording still starts and reads taps, but adding is refused with a message
    // and nothing is stored or sent.
    void aFullTestCaseTakesNoMoreSteps()
    {
        RecordingApp app;
        QList<TestStep> steps;
        // Fills the test case to exactly the limit, so the next step is the first one too many.
        // The counts and the message below expect 20.
        for (int i = 0; i < SettingsLimits::kMaxStepsPerTestCase; ++i)
            steps << buildNewStep(findText(QStringLiteral("title_text")));
        QVERIFY(app.start(steps));
        QVERIFY(app.recorder.atStepLimit());
        QVERIFY(app.tap(QStringLiteral("login_button"), true));
        const QString refusal = QStringLiteral("This test case holds the most steps allowed (20).");
        // True here means only that nothing is running. The refusal shows in the message, the
        // count and the state.
        QVERIFY(app.add(QStringLiteral("Tap"), QString(), true));
        QCOMPARE(app.recorder.message(), refusal);
        QCOMPARE(app.steps().size(), 20);
        // The offer stays open after the refusal, so the user's choice is not lost.
        QCOMPARE(app.recorder.state(), State::offering);
        // A wait goes in without an offer, so it needs to meet the same limit.
        app.recorder.addWait(1, false);
        QCOMPARE(app.recorder.message(), refusal);
        QCOMPARE(app.steps().size(), 20);
        app.roundTrip();
        QVERIFY(app.f.logLines().filter(QStringLiteral("Executing")).isEmpty());
    }

    // Pause gives the app back to the user; taps meanwhile offer nothing.
    void pauseAndResume()
    {
        RecordingApp app;
        QVERIFY(app.start());
        app.recorder.pause();
        QCOMPARE(app.recorder.state(), State::paused);
        QCOMPARE(selectModeState(app.session()), QStringLiteral("false"));

        const int reads = app.reads.done;
        // The selection can be changed by id even with select mode off, which lets the test send a
        // tap that a paused recorder must leave unread.
        QVERIFY(app.userSelects(nodeOf(ownTree(app.session()), QStringLiteral("title_text"))->valueId));
        app.roundTrip();
        QCOMPARE(app.reads.done, reads);
        QCOMPARE(app.recorder.state(), State::paused);
        QVERIFY(!app.recorder.offer());
        // A wait can be added while paused.
        app.recorder.addWait(2, false);
        QCOMPARE(app.steps().size(), 1);
        QCOMPARE(app.recorder.state(), State::paused);
        // Shorter than the message while recording: a paused recorder does not ask for a tap.
        QCOMPARE(app.recorder.message(), QStringLiteral("Added step 1."));

        app.recorder.resume();
        // Resuming takes time, as starting does, because the app has to be put back into select
        // mode first.
        QVERIFY(app.f.driveUntil([&] { return app.recorder.state() == State::waiting; }));
        QCOMPARE(selectModeState(app.session()), QStringLiteral("true"));
        QVERIFY(app.tap(QStringLiteral("counter_text")));
        QCOMPARE(app.recorder.state(), State::offering);
        QCOMPARE(app.recorder.offer()->widget.key, QStringLiteral("counter_text"));
    }

    // Resume goes back to where Pause left recording: the steps offered
    // for the last tap, or the drop target still to be tapped.
    void resumeGoesBackToWhereRecordingWas_data()
    {
        QTest::addColumn<bool>("dragging");
        QTest::newRow("steps offered") << false;
        QTest::newRow("a drag waiting for its target") << true;
    }

    void resumeGoesBackToWhereRecordingWas()
    {
        QFETCH(bool, dragging);
        RecordingApp app;
        QVERIFY(app.start());
        QVERIFY(app.tap(QStringLiteral("drag_source")));
        // Without this the recorder stays at offering; with it, it moves on to choosing the
        // target. The rest of the test compares against whichever state was reached.
        if (dragging)
            QVERIFY(app.add(QStringLiteral("Drag & Drop to..."), QString(), false));
        // State, message and names are kept as copies, since pausing changes the recorder itself.
        const State before = app.recorder.state();
        const QString message = app.recorder.message();
        const QStringList names = app.choiceNames();
        app.recorder.pause();
        QCOMPARE(app.recorder.state(), State::paused);
        app.recorder.resume();
        // Waits for the starting state to end and not for the expected state, so a resume that
        // goes elsewhere fails in the comparison below with both states shown.
        QVERIFY(app.f.driveUntil([&] { return app.recorder.state() != State::starting; }));
        QCOMPARE(app.recorder.state(), before);
        QCOMPARE(app.recorder.message(), message);
        QCOMPARE(app.choiceNames(), names);
        QCOMPARE(selectModeState(app.session()), QStringLiteral("true"));

        // The same state and message are not enough: the next action must work too. A drag that
        // lost its source could not offer this choice.
        if (dragging) {
            QVERIFY(app.tap(QStringLiteral("basket")));
            QCOMPARE(app.choiceNames(), QStringList{QStringLiteral("Drag & Drop drag_source to basket")});
        } else {
            QVERIFY(app.add(QStringLiteral("Verify Is Visible"), QString(), false));
            QCOMPARE(app.steps().size(), 1);
            QCOMPARE(app.recorder.state(), State::waiting);
        }
    }

    // Answers an app may give for a tap: each is one log entry and a
    // message, and recording waits for the next tap, which is read.
    void answersThatOfferNothing_data()
    {
        QTest::addColumn<ordered_json>("selected");
        QTest::addColumn<ordered_json>("chain");
        // An empty failure text means that the call is answered normally with the row's value.
        QTest::addColumn<QString>("selectedFailure");
        QTest::addColumn<QString>("chainFailure");
        QTest::addColumn<QString>("message");
        const QString expired = QStringLiteral("The app no longer knows that widget (it left the screen meanwhile). Tap it again.");
        // Both expiry rows lead to the same message, whichever of the two calls finds the id gone.
        QTest::newRow("the selection expired") << kSelectedText << chainToKeyedText() << "Id does not exist." << "" << expired;
        QTest::newRow("the parent chain expired") << kSelectedText << chainToKeyedText() << "" << "Id does not exist." << expired;
        QTest::newRow("a node without a description")
            << ordered_json{{"valueId", "inspector-9"}} << chainToKeyedText() << "" << ""
            << "Could not read the tapped widget: The app's widget inspector answered with a widget node without a description";
        // The id is needed to ask for the parent chain, so a selection without one cannot be
        // followed further.
        QTest::newRow("a node without an id") << ordered_json{{"description", "Text"}} << chainToKeyedText() << "" << ""
                                              << "Could not read the tapped widget: The app's widget inspector answered with a "
                                                 "selected widget without an id";
        // The chain is an object with a "node" field, much like a single entry, where a list of
        // entries belongs.
        QTest::newRow("a chain that is no list") << kSelectedText << ordered_json{{"node", kSelectedText}} << "" << ""
                                                 << "Could not read the tapped widget: The app's widget inspector answered with a "
                                                    "parent chain that is not a list";
        // Null is a regular answer for an empty selection, so the message asks for another tap and
        // does not speak of an answer that could not be read.
        QTest::newRow("nothing selected") << ordered_json(nullptr) << chainToKeyedText() << "" << ""
                                          << "The app has no widget selected: it may have left the screen meanwhile. Tap it again.";
    }

    void answersThatOfferNothing()
    {
        QFETCH(ordered_json, selected);
        QFETCH(ordered_json, chain);
        QFETCH(QString, selectedFailure);
        QFETCH(QString, chainFailure);
        QFETCH(QString, message);
        FakeInspectedApp fake;
        RunnerFixture f;
        StepRecorder &recorder = f.context->stepRecorder();
        ReadCounter reads(recorder);
        await(f.session().connect(fake.peer.wsUri()));
        f.select({});
        recorder.start();
        QVERIFY(f.driveUntil([&] { return recorder.state() == State::waiting; }));

        // A tap answered in full offers steps.
        const auto answeredInFull = [&](int read) {
            // Sets all four values back, so a failure from the row does not leak into a tap that
            // is meant to succeed. This has to be done before the event is posted, because the
            // recorder asks as soon as it arrives.
            fake.selected = kSelectedText;
            fake.chain = chainToKeyedText();
            fake.selectedFailure.reset();
            fake.chainFailure.reset();
            fake.postInspect();
            // `read` is the total count of reads so far, not an increase: 1 for the first tap and
            // 3 for the last, with the row's own tap as number 2.
            return f.driveUntil([&] { return reads.done == read; }) && recorder.state() == State::offering
                && recorder.offer()->widget.key == QLatin1StringView("hello");
        };
        // A good tap first puts an offer in place, which the row's tap must then remove.
        QVERIFY(answeredInFull(1));

        fake.selected = selected;
        fake.chain = chain;
        // Set after `selected` and `chain`, but before the event, and only where the row names a
        // failure; otherwise the answers above are used.
        if (!selectedFailure.isEmpty())
            fake.selectedFailure = selectedFailure.toStdString();
        if (!chainFailure.isEmpty())
            fake.chainFailure = chainFailure.toStdString();
        f.markLog();
        fake.postInspect();
        QVERIFY(f.driveUntil([&] { return reads.done == 2; }));
        // An answer that gives no widget leads back to waiting, not to an empty offer as a widget
        // without a usable key does.
        QCOMPARE(recorder.state(), State::waiting);
        QCOMPARE(recorder.message(), message);
        // What was offered for the tap before is gone with it.
        QVERIFY(!recorder.offer());
        QCOMPARE(recorderLines(f), QStringList{QStringLiteral("error | Recording: ") + message});
        // A malformed answer costs one tap and not the connection.
        QVERIFY(f.session().isConnected());

        // The next tap is read as usual.
        QVERIFY(answeredInFull(3));
        QVERIFY(recorder.isRecording());
    }
};

// Starts a QCoreApplication without a GUI, so the tests need no display. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(StepRecorderTest)
#include "tst_recorder.moc"
