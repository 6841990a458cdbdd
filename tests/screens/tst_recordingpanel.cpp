#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/Program.h"
#include "connection/ConnectivityStatus.h"
#include "connection/InspectorAnswers.h"
#include "runner/RunnerFixture.h"
#include "runner/StepRecorder.h"
#include "ui/details/RecordChoiceList.h"
#include "ui/details/RecordingPanel.h"
#include "ui/details/StepResultRows.h"
#include "ui/details/TestCaseDetails.h"

using namespace tevra;
using namespace tevra::testing;
using nlohmann::ordered_json;

namespace {

using State = StepRecorder::State;

// Ids this test asks the app for live in a group of their own.
constexpr char kOwnGroup[] = "panel-test-group";

ordered_json callExtension(VmServiceSession &session, const char *name, ordered_json params = ordered_json::object())
{
    return awaitValue(
        session.callOnUiIsolate(QStringLiteral("ext.flutter.inspector.") + QLatin1StringView(name), std::move(params)));
}

// "true" while the app's select mode is on.
QString selectModeState(VmServiceSession &session)
{
    return QString::fromStdString(callExtension(session, "show").at("enabled").get<std::string>());
}

// The node with the string key `key`, or the first shown with `key` as its
// key text.
QString valueIdOf(VmServiceSession &session, const QString &key)
{
    const ordered_json answer = callExtension(
        session, "getRootWidgetTree",
        {{"groupName", kOwnGroup}, {"isSummaryTree", "true"}, {"withPreviews", "true"}, {"fullDetails", "false"}});
    const InspectorTree tree = readInspectorTree(answer.at("result"));
    for (const InspectorNode &node : tree.nodes) {
        if ((node.key.kind == WidgetKey::Kind::text && node.key.value == key) || (!node.key.shown.isEmpty() && node.key.shown == key))
            return node.valueId;
    }
    return {};
}

// A screen whose text has a key no step can name.
QString writeUnkeyedScreen(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("widget_tree.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen");
    file.write(R"({
  "viewport": {"width": 400, "height": 800},
  "widgets": [
    {"key": "hash_text", "keyText": "[GlobalKey#1a2b3]", "type": "text", "label": "Hash", "text": "Hashed", "rect": [16, 16, 368, 40]},
    {"key": "increment_button", "type": "button", "label": "Add one", "rect": [16, 64, 120, 40]}
  ]
})");
    return path;
}

// demo-target, headless, and an app context on virtual time connected to
// it, its details page showing; the panel is the page's own.
struct PanelApp {
    DemoTarget target;
    RunnerFixture f;
    TestCaseDetails &details;
    RecordingPanel &panel;
    StepRecorder &recorder;
    // Reads of taps the recorder has finished, however they ended.
    int reads = 0;

    explicit PanelApp(QStringList arguments = {}, bool connected = true)
        : target(arguments << QStringLiteral("--no-window")), details(f.context->testCaseDetails()),
          panel(*details.recording()), recorder(f.context->stepRecorder())
    {
        QObject::connect(&recorder, &StepRecorder::stateChanged, &recorder, [this, reading = false]() mutable {
            const bool now = recorder.state() == State::reading;
            if (reading && !now)
                ++reads;
            reading = now;
        });
        await(session().connect(target.httpUri()));
        if (connected)
            f.context->currentConnectivity().set(ConnectivityStatus::success);
        f.navigator().go(QString::fromLatin1(RootNavigator::kTestCaseDetails));
    }

    VmServiceSession &session() { return f.session(); }
    QList<TestStep> steps() { return f.store().selectedTestCase()->steps(); }

    // "Record" on the selected test case; true once the panel asks for a tap.
    bool record()
    {
        panel.record();
        return f.driveUntil([&] { return recorder.state() == State::waiting; });
    }

    // The user taps the widget known by `key` in the app; true once the
    // panel has read the tap.
    bool tap(const QString &key)
    {
        const QString valueId = valueIdOf(session(), key);
        if (valueId.isEmpty())
            return false;
        const int before = reads;
        // What the app does on a tap in select mode: the selection changes
        // and an Inspect event follows.
        const ordered_json answer =
            callExtension(session(), "setSelectionById", {{"arg", valueId.toStdString()}, {"objectGroup", kOwnGroup}});
        return answer.at("result") == true && f.driveUntil([&] { return reads > before; });
    }

    QStringList choiceNames()
    {
        RecordChoiceList &choices = *panel.choices();
        QStringList names;
        for (int row = 0; row < choices.rowCount(); ++row)
            names << choices.data(choices.index(row), RecordChoiceList::NameRole).toString();
        return names;
    }
    // The rows the choices model marks chosen.
    QStringList chosenNames()
    {
        RecordChoiceList &choices = *panel.choices();
        QStringList names;
        for (int row = 0; row < choices.rowCount(); ++row) {
            if (choices.data(choices.index(row), RecordChoiceList::ChosenRole).toBool())
                names << choices.data(choices.index(row), RecordChoiceList::NameRole).toString();
        }
        return names;
    }
    int choiceIndex(const QString &name) { return int(choiceNames().indexOf(name)); }

    // "Add & Run"; true once the step's run has ended and the panel listens again.
    bool addAndRun()
    {
        panel.addAndRun();
        if (recorder.state() != State::running)
            return false;
        return f.driveUntil([&] { return recorder.state() != State::running && !panel.busy(); });
    }

    QString rowText(int row, int role)
    {
        StepResultRows &rows = *details.rows();
        return rows.data(rows.index(row, 0), role).toString();
    }

    // Lets what the app still sends come in: a round trip, then the events
    // it caused.
    void roundTrip()
    {
        selectModeState(session());
        RunnerFixture::settle();
    }
};

} // namespace

class RecordingPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Record needs a connected app, a selected test case and no run; with
    // one of them missing it does nothing, and once it is there Record
    // starts and the page's own buttons step aside.
    void recordStartsOnlyWhenItCan_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("a connection") << "connection";
        QTest::newRow("a selected test case") << "selection";
        QTest::newRow("a quiet runner") << "run";
        QTest::newRow("nothing") << "";
    }

    void recordStartsOnlyWhenItCan()
    {
        QFETCH(QString, missing);
        PanelApp app({}, missing != QLatin1StringView("connection"));
        const QList<TestStep> steps{stepFrom("s1", tapButton(QStringLiteral("increment_button")))};
        if (missing != QLatin1StringView("selection"))
            app.f.select(steps);
        if (missing == QLatin1StringView("run")) {
            app.details.runSteps();
            QVERIFY(app.f.driveUntil([&] { return app.details.isRunning(); }));
        }

        if (!missing.isEmpty()) {
            QVERIFY(!app.panel.canRecord());
            app.f.markLog();
            app.panel.record();
            RunnerFixture::settle();
            QVERIFY(!app.panel.recording());
            QCOMPARE(app.recorder.state(), State::off);
            QVERIFY(app.f.logLines().filter(QStringLiteral("Recording")).isEmpty());
            QCOMPARE(selectModeState(app.session()), QStringLiteral("false"));

            // Once what was missing is there, the panel can record.
            QSignalSpy changed(&app.panel, &RecordingPanel::changed);
            if (missing == QLatin1StringView("connection"))
                app.f.context->currentConnectivity().set(ConnectivityStatus::success);
            else if (missing == QLatin1StringView("selection"))
                app.f.select(steps);
            else
                QVERIFY(app.f.driveUntil([&] { return !app.details.isRunning(); }));
            QVERIFY(!changed.isEmpty());
        }
        QVERIFY(app.panel.canRecord());
        QVERIFY(app.details.canRunSteps());
        QVERIFY(app.details.canAddStep());

        app.panel.record();
        QVERIFY(app.panel.recording());
        QVERIFY(!app.panel.canRecord());
        QCOMPARE(app.panel.heading(), QStringLiteral("Recording"));
        QVERIFY(app.f.driveUntil([&] { return app.recorder.state() == State::waiting; }));
        QCOMPARE(app.panel.message(), QStringLiteral("Tap a widget in your app."));
        QVERIFY(!app.panel.busy());
        QVERIFY(!app.panel.hasWidget());
        QCOMPARE(selectModeState(app.session()), QStringLiteral("true"));
        // While recording, the page runs and adds no steps of its own.
        QVERIFY(!app.details.canRunSteps());
        QVERIFY(!app.details.canAddStep());
        const QStringList sheets = app.f.openSheets();
        app.details.runStep(QStringLiteral("s1"));
        app.details.runFromStep(QStringLiteral("s1"));
        app.details.runSteps();
        RunnerFixture::settle();
        QVERIFY(!app.details.isRunning());
        QCOMPARE(app.f.openSheets(), sheets);
    }

    // A tap shows the widget and the steps that fit it, the likeliest
    // chosen, with the text it asks for prefilled.
    void aTapShowsTheWidgetAndItsSteps_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("textLabel");
        QTest::addColumn<QString>("entry");
        QTest::newRow("the e-mail field") << "email_field" << "TextField" << ""
                                          << QStringList{"Tap", "Enter Input", "Clear Input", "Verify Is Visible", "Drag & Drop to..."}
                                          << "Enter Input" << "Text to Enter" << "";
        QTest::newRow("the title") << "title_text" << "Text" << "Shows: \"Demo Shop\""
                                   << QStringList{"Tap", "Verify Is Visible", "Verify Has Content", "Drag & Drop to..."}
                                   << "Verify Has Content" << "Expected Content" << "Demo Shop";
    }

    void aTapShowsTheWidgetAndItsSteps()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QFETCH(QStringList, names);
        QFETCH(QString, chosen);
        QFETCH(QString, textLabel);
        QFETCH(QString, entry);
        PanelApp app;
        app.f.select({});
        QVERIFY(app.record());
        QSignalSpy reset(app.panel.choices(), &QAbstractItemModel::modelReset);
        QVERIFY(app.tap(key));

        QVERIFY(app.panel.hasWidget());
        QCOMPARE(app.panel.widgetTitle(), title);
        QCOMPARE(app.panel.keyText(), QStringLiteral("Key: ") + key);
        QCOMPARE(app.panel.shownText(), shown);
        QCOMPARE(app.panel.adviceText(), QString());
        QVERIFY(!reset.isEmpty());
        QCOMPARE(app.choiceNames(), names);
        QCOMPARE(app.chosenNames(), QStringList{chosen});
        QVERIFY(app.panel.asksText());
        QCOMPARE(app.panel.textLabel(), textLabel);
        QCOMPARE(app.panel.entryText(), entry);
        QVERIFY(app.panel.canAdd());

        // A step that takes no text asks for none, and the list follows.
        QSignalSpy chosenChanged(app.panel.choices(), &QAbstractItemModel::dataChanged);
        app.panel.choose(app.choiceIndex(QStringLiteral("Verify Is Visible")));
        QVERIFY(!chosenChanged.isEmpty());
        QCOMPARE(app.chosenNames(), QStringList{QStringLiteral("Verify Is Visible")});
        QVERIFY(!app.panel.asksText());
        QCOMPARE(app.panel.textLabel(), QString());
        QVERIFY(app.panel.canAdd());
        // A choice out of range changes nothing.
        app.panel.choose(names.size());
        QCOMPARE(app.chosenNames(), QStringList{QStringLiteral("Verify Is Visible")});
        // Back to the step that asks, its text is prefilled again.
        app.panel.choose(app.choiceIndex(chosen));
        QVERIFY(app.panel.asksText());
        QCOMPARE(app.panel.entryText(), entry);
        QVERIFY(app.steps().isEmpty());
    }

    // "Add & Run": the chosen step with the text typed goes into the test
    // case and runs at once; its row shows it passed and recording goes on.
    void addAndRunAppendsTheStepAndRunsIt()
    {
        PanelApp app;
        app.f.select({});
        QVERIFY(app.record());
        QVERIFY(app.tap(QStringLiteral("email_field")));
        QSignalSpy entryChanged(&app.panel, &RecordingPanel::entryTextChanged);
        app.panel.editText(QStringLiteral("shop@example.com"));
        QCOMPARE(entryChanged.count(), 1);
        QCOMPARE(app.panel.entryText(), QStringLiteral("shop@example.com"));

        QVERIFY(app.addAndRun());
        QCOMPARE(app.recorder.state(), State::waiting);
        QCOMPARE(app.steps().size(), 1);
        const TestStep step = app.steps().constFirst();
        QCOMPARE(step.action(), TevraTestAction::enterText);
        QVERIFY(step.subject() == StepSubject(StringSubject{QStringLiteral("email_field")}));
        QCOMPARE(QString::fromStdString(step.params()->dump()), QStringLiteral(R"({"text":"shop@example.com"})"));
        QCOMPARE(app.details.stepCount(), 1);
        const QString result = app.rowText(0, StepResultRows::ResultTextRole);
        QVERIFY2(result.startsWith(QStringLiteral("Passed · ")), qPrintable(result));
        QCOMPARE(app.rowText(0, StepResultRows::FailureTextRole), QString());
        QVERIFY2(app.panel.message().startsWith(QLatin1StringView("Step 1 passed")), qPrintable(app.panel.message()));
        QVERIFY(!app.panel.hasWidget());
        QCOMPARE(app.choiceNames(), QStringList());
        QVERIFY(!app.panel.canAdd());
        QVERIFY(app.panel.canUndo());
        QVERIFY(app.panel.recording());
        QVERIFY(app.f.openSheets().isEmpty());
        QCOMPARE(selectModeState(app.session()), QStringLiteral("true"));

        // The app took the text: the field shows it on the next tap.
        QVERIFY(app.tap(QStringLiteral("email_field")));
        QCOMPARE(app.panel.shownText(), QStringLiteral("Shows: \"shop@example.com\""));
    }

    // A widget whose key no step can name offers nothing and says why, and
    // how to give it one.
    void aWidgetWithoutAUsableKeyOffersNothing()
    {
        QTemporaryDir dir;
        PanelApp app({QStringLiteral("--tree"), writeUnkeyedScreen(dir)});
        app.f.select({});
        QVERIFY(app.record());
        QVERIFY(app.tap(QStringLiteral("[GlobalKey#1a2b3]")));

        QVERIFY(app.panel.hasWidget());
        QCOMPARE(app.panel.widgetTitle(), QStringLiteral("Text"));
        QCOMPARE(app.choiceNames(), QStringList());
        QVERIFY(!app.panel.asksText());
        QVERIFY(!app.panel.canAdd());
        QVERIFY2(app.panel.keyText().contains(QLatin1StringView("[GlobalKey#1a2b3]")), qPrintable(app.panel.keyText()));
        QVERIFY2(!app.panel.keyText().startsWith(QLatin1StringView("Key:")), qPrintable(app.panel.keyText()));
        QVERIFY2(app.panel.adviceText().contains(QLatin1StringView("ValueKey('text')")), qPrintable(app.panel.adviceText()));
        app.panel.addAndRun();
        app.panel.add();
        RunnerFixture::settle();
        QVERIFY(app.steps().isEmpty());
        QCOMPARE(app.recorder.state(), State::offering);

        // A widget with a key shows it and no advice.
        QVERIFY(app.tap(QStringLiteral("increment_button")));
        QCOMPARE(app.panel.keyText(), QStringLiteral("Key: increment_button"));
        QCOMPARE(app.panel.adviceText(), QString());
        QVERIFY(app.panel.canAdd());
    }

    // The wait field keeps a number of seconds; "Add Wait" appends a Wait
    // of them, and "Undo" takes it back.
    void waitsAreAddedAndUndone()
    {
        PanelApp app;
        app.f.select({});
        QVERIFY(app.record());
        QCOMPARE(app.panel.waitText(), QStringLiteral("1"));
        QVERIFY(app.panel.canAddWait());
        QVERIFY(!app.panel.canUndo());

        // Letters typed after the number are refused, and the field hears
        // of it so that it drops them.
        QSignalSpy waitChanged(&app.panel, &RecordingPanel::waitTextChanged);
        app.panel.editWait(QStringLiteral("1abc"));
        QCOMPARE(waitChanged.count(), 1);
        QCOMPARE(app.panel.waitText(), QStringLiteral("1"));
        QVERIFY(app.panel.canAddWait());
        // A field holding no number adds nothing.
        app.panel.editWait(QStringLiteral("abc"));
        QCOMPARE(app.panel.waitText(), QString());
        QVERIFY(!app.panel.canAddWait());
        app.panel.addWait();
        QVERIFY(app.steps().isEmpty());

        app.panel.editWait(QStringLiteral("2"));
        QCOMPARE(app.panel.waitText(), QStringLiteral("2"));
        QVERIFY(app.panel.canAddWait());
        app.panel.addWait();
        QCOMPARE(app.steps().size(), 1);
        QCOMPARE(app.steps().constFirst().action(), TevraTestAction::wait);
        QVERIFY(app.steps().constFirst().subject() == StepSubject(NumericSubject{2.0}));
        QCOMPARE(app.panel.message(), QStringLiteral("Added step 1. Tap a widget in your app."));
        QCOMPARE(app.recorder.state(), State::waiting);
        QCOMPARE(app.rowText(0, StepResultRows::ResultTextRole), QString());

        QVERIFY(app.panel.canUndo());
        app.panel.undo();
        QVERIFY(app.steps().isEmpty());
        QVERIFY(!app.panel.canUndo());
        QCOMPARE(app.panel.message(), QStringLiteral("Removed the step recorded last."));
        QVERIFY(app.panel.recording());
    }

    // Stop, leaving the details page and selecting another test case each
    // end recording: select mode goes off in the app, taps are no longer
    // read, and the page's buttons come back.
    void recordingEndsWithThePanel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Stop") << "stop";
        QTest::newRow("the page is left") << "leave";
        QTest::newRow("another test case is selected") << "select";
    }

    void recordingEndsWithThePanel()
    {
        QFETCH(QString, how);
        PanelApp app;
        app.f.select({stepFrom("s1", tapButton(QStringLiteral("increment_button")))});
        QVERIFY(app.record());
        QVERIFY(app.tap(QStringLiteral("title_text")));
        QVERIFY(app.panel.hasWidget());
        QVERIFY(!app.details.canRunSteps());
        QVERIFY(!app.details.canAddStep());
        QSignalSpy ended(&app.recorder, &StepRecorder::ended);
        QSignalSpy detailsChanged(&app.details, &TestCaseDetails::changed);

        if (how == QLatin1StringView("stop")) {
            app.panel.stop();
        } else if (how == QLatin1StringView("leave")) {
            app.f.navigator().go(QString::fromLatin1(RootNavigator::kTestCaseList));
        } else {
            app.f.store().selectTestCase(app.f.store().addTestCase(QStringLiteral("Other"), QString()));
            app.f.store().addStep(buildNewStep(tapButton(QStringLiteral("increment_button"))));
        }
        QCOMPARE(ended.count(), 1);
        QVERIFY(!app.panel.recording());
        QVERIFY(!app.panel.hasWidget());
        QCOMPARE(app.choiceNames(), QStringList());
        QVERIFY(!detailsChanged.isEmpty());
        QVERIFY(app.details.canRunSteps());
        QVERIFY(app.details.canAddStep());
        QVERIFY(app.panel.canRecord());
        app.roundTrip();
        QCOMPARE(selectModeState(app.session()), QStringLiteral("false"));

        // A tap afterwards is not read, and nothing was recorded.
        const int reads = app.reads;
        callExtension(app.session(), "setSelectionById",
                      {{"arg", valueIdOf(app.session(), QStringLiteral("counter_text")).toStdString()}, {"objectGroup", kOwnGroup}});
        app.roundTrip();
        QCOMPARE(app.reads, reads);
        QCOMPARE(app.recorder.state(), State::off);
        QCOMPARE(app.f.store().testCaseWithId(QString::fromLatin1(RunnerFixture::kTestCaseId))->steps().size(), 1);
    }

    // A recorded step that fails stays, its row tells why, and recording
    // goes on without a sheet covering the page.
    void aFailingRecordedStepShowsWhyAndRecordingGoesOn()
    {
        PanelApp app;
        app.f.select({});
        QVERIFY(app.record());
        QVERIFY(app.tap(QStringLiteral("title_text")));
        app.panel.editText(QStringLiteral("Welcome"));
        QVERIFY(app.addAndRun());

        QCOMPARE(app.steps().size(), 1);
        QCOMPARE(app.steps().constFirst().status(), TevraTestStepStatus::error);
        const QString why = QStringLiteral("Engine Error: VERIFY Failed: \"title_text\" shows \"Demo Shop\", not \"Welcome\"");
        QCOMPARE(app.rowText(0, StepResultRows::FailureTextRole), why);
        const QString result = app.rowText(0, StepResultRows::ResultTextRole);
        QVERIFY2(result.startsWith(QStringLiteral("Failed · ")), qPrintable(result));
        QCOMPARE(app.panel.message(), QStringLiteral("Step 1 failed: ") + why);
        QVERIFY(app.panel.recording());
        QCOMPARE(app.recorder.state(), State::waiting);
        QVERIFY(app.f.openSheets().isEmpty());
        QCOMPARE(selectModeState(app.session()), QStringLiteral("true"));

        QVERIFY(app.tap(QStringLiteral("counter_text")));
        QCOMPARE(app.panel.keyText(), QStringLiteral("Key: counter_text"));
        QVERIFY(app.panel.canAdd());
    }

    // "Run This Step" and "Run From Here" run a part of the test case with
    // the page's own Abort and no sheet over the page; "Run Steps" runs
    // the whole, which the page does not abort.
    void partRunsFromTheRows()
    {
        PanelApp app;
        app.f.select({stepFrom("s1", tapButton(QStringLiteral("increment_button"))), stepFrom("s2", findText(QStringLiteral("title_text")))});
        TestRunner &runner = app.f.runner();
        QStringList passed;
        connect(&runner, &TestRunner::stepPassed, this, [&](const QString &, const QString &stepId) { passed << stepId; });
        QList<TestRunner::Outcome> outcomes;
        connect(&runner, &TestRunner::runFinished, this,
                [&](const QString &, TestRunner::Outcome outcome) { outcomes << outcome; });
        // What the page offered each time a step started.
        bool abortable = true;
        bool uncovered = true;
        bool recordable = false;
        bool runnable = false;
        QString started;
        connect(&runner, &TestRunner::stepStarted, this, [&](const QString &, const QString &stepId) {
            started = stepId;
            abortable = abortable && app.details.canAbort();
            uncovered = uncovered && app.f.navigator().sheets()->entries().isEmpty();
            recordable = recordable || app.panel.canRecord();
            runnable = runnable || app.details.canRunSteps();
        });

        // One step.
        app.details.runStep(QStringLiteral("s2"));
        QVERIFY(app.f.driveUntil([&] { return app.details.isRunning(); }));
        QVERIFY(app.details.canAbort());
        QVERIFY(app.f.driveUntil([&] { return !app.details.isRunning(); }));
        QCOMPARE(passed, QStringList{QStringLiteral("s2")});
        QCOMPARE(outcomes, QList<TestRunner::Outcome>{TestRunner::Outcome::passed});
        QCOMPARE(app.rowText(0, StepResultRows::ResultTextRole), QString());
        QVERIFY(app.rowText(1, StepResultRows::ResultTextRole).startsWith(QStringLiteral("Passed · ")));
        QVERIFY(!app.details.canAbort());

        // From the first step to the end.
        passed.clear();
        outcomes.clear();
        app.details.runFromStep(QStringLiteral("s1"));
        QVERIFY(app.f.driveUntil([&] { return !app.details.isRunning(); }));
        QCOMPARE(passed, (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
        QCOMPARE(outcomes, QList<TestRunner::Outcome>{TestRunner::Outcome::passed});
        QVERIFY(app.rowText(0, StepResultRows::ResultTextRole).startsWith(QStringLiteral("Passed · ")));
        QVERIFY(app.rowText(1, StepResultRows::ResultTextRole).startsWith(QStringLiteral("Passed · ")));
        QVERIFY(abortable);
        QVERIFY(uncovered);
        QVERIFY(!recordable);
        QVERIFY(!runnable);
        QVERIFY(app.f.openSheets().isEmpty());

        // Abort in the pause before the first step: neither runs, and the
        // rows no longer show the results of the run before.
        passed.clear();
        outcomes.clear();
        started.clear();
        app.details.runFromStep(QStringLiteral("s1"));
        QVERIFY(app.f.driveUntil([&] { return started == QLatin1StringView("s1"); }));
        app.details.abortRun();
        QVERIFY(!app.details.isRunning());
        QVERIFY(!app.details.canAbort());
        QVERIFY(app.f.driveUntil([&] { return !outcomes.isEmpty(); }));
        RunnerFixture::settle();
        QCOMPARE(outcomes, QList<TestRunner::Outcome>{TestRunner::Outcome::aborted});
        QCOMPARE(passed, QStringList());
        QCOMPARE(app.rowText(0, StepResultRows::ResultTextRole), QString());
        QCOMPARE(app.rowText(1, StepResultRows::ResultTextRole), QString());
        QVERIFY(app.f.openSheets().isEmpty());
        QVERIFY(app.details.canRunSteps());

        // A whole run is not the page's to abort.
        app.details.runSteps();
        QVERIFY(app.f.driveUntil([&] { return app.details.isRunning(); }));
        QVERIFY(!app.details.canAbort());
        app.details.abortRun();
        QVERIFY(app.details.isRunning());
        QVERIFY(app.f.driveUntil([&] { return !app.details.isRunning(); }));
    }
};

QTEST_MAIN(RecordingPanelTest)
#include "tst_recordingpanel.moc"
