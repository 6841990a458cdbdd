// Recording against demo-target over loopback, with a 5,000-widget screen:
// - from a tap's Inspect event to the steps offered for the widget (the
//   selection, its parent chain, its text, the tree for the key count, and
//   the choices);
// - what "Add & Run" adds to the command's own round trip: the step
//   appended and saved, select mode off and on again around the run, the
//   runner's bookkeeping; beside the bare sendCommand of the same step.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "connection/InspectorAnswers.h"
#include "connection/VmServiceSession.h"
#include "connection/WidgetInspector.h"
#include "core/VirtualClock.h"
#include "model/ModelJson.h"
#include "model/RecordChoices.h"
#include "model/StepForms.h"
#include "runner/StepRecorder.h"
#include "store/TestCaseStore.h"

namespace {

using nlohmann::ordered_json;

// demo-target with 5,000 more widgets, headless.
const QStringList kLargeScreen{QStringLiteral("--no-window"), QStringLiteral("--filler-nodes"), QStringLiteral("5000")};

void reportMillis(benchmark::State &state, std::vector<double> millis, const char *prefix = "")
{
    std::sort(millis.begin(), millis.end());
    state.counters[std::string(prefix) + "median_ms"] = millis[millis.size() / 2];
    state.counters[std::string(prefix) + "p90_ms"] = millis[std::min(millis.size() - 1, millis.size() * 9 / 10)];
    state.counters[std::string(prefix) + "max_ms"] = millis.back();
}

// The ids of widgets to tap in turn (selecting the selected one again posts
// no event): the e-mail field and the "Log in" button's Text.
std::vector<std::string> tapTargets(tevra::VmServiceSession &session)
{
    const ordered_json answer = QCoro::waitFor(session.callOnUiIsolate(
        QStringLiteral("ext.flutter.inspector.getRootWidgetTree"),
        {{"groupName", "bench"}, {"isSummaryTree", "true"}, {"withPreviews", "true"}, {"fullDetails", "false"}}));
    const tevra::InspectorTree tree = tevra::readInspectorTree(answer.at("result"));
    std::string email;
    std::string logIn;
    for (const tevra::InspectorNode &node : tree.nodes) {
        if (node.key.value == QLatin1StringView("email_field"))
            email = node.valueId.toStdString();
        if (node.runtimeType == QLatin1StringView("Text") && node.parent >= 0
            && tree.nodes[std::size_t(node.parent)].key.value == QLatin1StringView("login_button"))
            logIn = node.valueId.toStdString();
    }
    if (email.empty() || logIn.empty())
        return {};
    return {email, logIn};
}

// A tap as the app reports it: the selection changes, an Inspect event follows.
QCoro::Task<ordered_json> selectInApp(tevra::VmServiceSession &session, const std::string &id)
{
    return session.callOnUiIsolate(QStringLiteral("ext.flutter.inspector.setSelectionById"),
                                   {{"arg", id}, {"objectGroup", "bench"}});
}

void BM_InspectEventToOffer5000(benchmark::State &state)
{
    tevra::bench::LoggingContext logging(std::make_unique<tevra::VirtualClock>());
    tevra::bench::ConnectedDemoTarget target(logging.context, kLargeScreen);
    tevra::VmServiceSession &session = logging.context.vmServiceSession();
    tevra::WidgetInspector &inspector = logging.context.widgetInspector();
    QCoro::waitFor(session.listenToStream(QStringLiteral("Debug")));
    const std::vector<std::string> ids = tapTargets(session);
    if (ids.size() != 2) {
        state.SkipWithError("the demo screen lacks the e-mail field or the login button's Text");
        return;
    }
    QElapsedTimer timer;
    QEventLoop loop;
    QObject::connect(&inspector, &tevra::WidgetInspector::userSelected, &loop, [&] {
        timer.start();
        loop.quit();
    });
    std::vector<double> millis;
    std::size_t turn = 0;
    int counted = 0;
    for (auto _ : state) {
        auto select = selectInApp(session, ids[turn++ % 2]);
        loop.exec();
        const std::optional<tevra::TappedWidget> tapped = QCoro::waitFor(inspector.readTapped());
        const QList<tevra::RecordChoice> choices =
            tapped ? tevra::recordChoices(tevra::recordedWidget(*tapped)) : QList<tevra::RecordChoice>();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        QCoro::waitFor(std::move(select));
        state.SetIterationTime(elapsed / 1e3);
        millis.push_back(elapsed);
        if (choices.isEmpty()) {
            state.SkipWithError("nothing offered for the tapped widget");
            return;
        }
        counted = tapped->sameKeyCount;
    }
    state.counters["same_key_count"] = counted;
    reportMillis(state, millis);
}
BENCHMARK(BM_InspectEventToOffer5000)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Add & Run" of a Tap on the "Log in" button, from the press to the
// recorder waiting for the next tap, beside the bare command round trip.
// Each recorded step is undone, so the test case never fills up.
void BM_AddAndRunOverCommand(benchmark::State &state)
{
    // The real clock: an unpaced run must add no pause of its own.
    tevra::bench::LoggingContext logging(nullptr);
    tevra::Program &context = logging.context;
    tevra::bench::ConnectedDemoTarget target(context, kLargeScreen);
    tevra::VmServiceSession &session = context.vmServiceSession();
    tevra::TestCaseStore &store = context.testCaseStore();
    tevra::StepRecorder &recorder = context.stepRecorder();
    store.selectTestCase(store.addTestCase(QStringLiteral("Recorded"), QString()));

    tevra::StepDraft tap(tevra::TevraTestAction::tap, tevra::TevraTestElementType::button, tevra::TevraTestCriteria::key);
    tap.set(tevra::StepFieldId::key, QStringLiteral("login_button"));
    const ordered_json command = tevra::stepToJson(tevra::buildNewStep(tap));

    QEventLoop loop;
    const auto waitFor = [&](tevra::StepRecorder::State wanted) {
        if (recorder.state() == wanted)
            return;
        const auto connection = QObject::connect(&recorder, &tevra::StepRecorder::stateChanged, &loop, [&] {
            if (recorder.state() == wanted || recorder.state() == tevra::StepRecorder::State::off)
                loop.quit();
        });
        loop.exec();
        QObject::disconnect(connection);
    };
    // The command alone, before recording: in select mode the app would
    // take its tap as a selection.
    std::vector<double> bare;
    QElapsedTimer timer;
    for (int i = 0; i < 50; ++i) {
        timer.start();
        const ordered_json reply = QCoro::waitFor(session.sendCommand(command));
        bare.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(reply);
    }

    // Until the panel offers steps for the widget with `key`.
    const auto waitForOffer = [&](const QString &key) {
        const auto offered = [&] {
            return recorder.state() == tevra::StepRecorder::State::offering && recorder.offer()
                && recorder.offer()->widget.key == key;
        };
        const auto check = [&] {
            if (offered())
                loop.quit();
        };
        const auto offer = QObject::connect(&recorder, &tevra::StepRecorder::offerChanged, &loop, check);
        const auto stateChange = QObject::connect(&recorder, &tevra::StepRecorder::stateChanged, &loop, check);
        if (!offered())
            loop.exec();
        QObject::disconnect(offer);
        QObject::disconnect(stateChange);
    };
    recorder.start();
    waitFor(tevra::StepRecorder::State::waiting);
    const std::vector<std::string> ids = tapTargets(session);
    if (ids.size() != 2 || recorder.state() != tevra::StepRecorder::State::waiting) {
        state.SkipWithError("recording did not start on the demo screen");
        return;
    }

    std::vector<double> addAndRun;
    for (auto _ : state) {
        // A tap on "Log in" offers Tap first, chosen.
        auto select = selectInApp(session, ids[1]);
        waitForOffer(QStringLiteral("login_button"));
        QCoro::waitFor(std::move(select));
        const auto &offer = recorder.offer();
        if (!offer || offer->chosen < 0) {
            state.SkipWithError("no step offered for the login button");
            return;
        }
        timer.start();
        recorder.add(offer->chosen, QString(), true);
        waitFor(tevra::StepRecorder::State::waiting);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1e3);
        addAndRun.push_back(elapsed);
        if (!recorder.message().contains(QLatin1StringView("passed"))) {
            state.SkipWithError(qPrintable(recorder.message()));
            return;
        }
        recorder.undo();
        // Select the e-mail field between taps, so the next "Log in" tap posts an event.
        auto other = selectInApp(session, ids[0]);
        waitForOffer(QStringLiteral("email_field"));
        QCoro::waitFor(std::move(other));
    }
    recorder.stop();
    reportMillis(state, addAndRun, "add_and_run_");
    reportMillis(state, bare, "command_");
    std::sort(addAndRun.begin(), addAndRun.end());
    std::sort(bare.begin(), bare.end());
    state.counters["added_median_ms"] = addAndRun[addAndRun.size() / 2] - bare[bare.size() / 2];
}
BENCHMARK(BM_AddAndRunOverCommand)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
