// The widget inspector against demo-target over loopback and on its own:
// fetching a 5,000-node summary tree (from the call to the tree read), reading
// a 20,000-node answer, and reading the pick after a Debug Inspect event.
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
#include "connection/WidgetInspector.h"
#include "core/VirtualClock.h"

namespace {

using nlohmann::ordered_json;

// Sorts the samples in place and reads the figures by position: of 30 samples, the median is at
// index 15, the 90th percentile at 27 and the maximum at 29. There must be at least one sample, or
// back() has nothing to return.
void reportMillis(benchmark::State &state, std::vector<double> &millis)
{
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["p90_ms"] = millis[std::min(millis.size() - 1, millis.size() * 9 / 10)];
    state.counters["max_ms"] = millis.back();
}

void BM_FetchTree5000(benchmark::State &state)
{
    // Declared before the target, so it is destroyed after it: the target's destructor still
    // disconnects a session that belongs to this context.
    tevra::bench::LoggingContext logging(std::make_unique<tevra::VirtualClock>());
    tevra::bench::ConnectedDemoTarget target(logging.context, {QStringLiteral("--filler-nodes"), QStringLiteral("5000"), QStringLiteral("--no-window")});
    tevra::WidgetInspector &inspector = logging.context.widgetInspector();
    std::vector<double> millis;
    std::size_t nodes = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        try {
            nodes = QCoro::waitFor(inspector.fetchTree()).nodes.size();
        } catch (const std::exception &error) {
            state.SkipWithError(error.what());
            // Returning here still runs the destructors, which disconnect the session and end the
            // child process.
            return;
        }
        // Nanoseconds become milliseconds for the samples, then seconds for the library:
        // 12,000,000 ns is 12 ms and 0.012 s.
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1e3);
        millis.push_back(elapsed);
    }
    // A smaller tree would give a flattering time for something other than what the name promises,
    // so its result is dropped.
    if (nodes < 5000) {
        state.SkipWithError("the tree is smaller than the filler");
        return;
    }
    state.counters["nodes"] = double(nodes);
    reportMillis(state, millis);
}
// A fixed count stops the library from calling the function again with growing counts, which would
// launch demo-target anew each time.
BENCHMARK(BM_FetchTree5000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// A summary tree of 20,000 widgets as getRootWidgetTree writes it: 200 rows
// of 33 keyed tiles, each with a Text and its preview.
ordered_json wideTree()
{
    ordered_json rows = ordered_json::array();
    // Starts at 1 for the root. A tile adds two nodes, itself and its Text, and a row one more, so
    // a full row adds 67. After 298 full rows the count is 19,967; the next row stops after 17
    // tiles, and the tree ends with 20,002 nodes.
    int count = 1;
    for (int row = 0; count < 20000; ++row) {
        ordered_json tiles = ordered_json::array();
        for (int tile = 0; tile < 33 && count < 20000; ++tile, count += 2) {
            // The count also keeps ids apart: tiles use it bare, their Texts behind a "t", and
            // rows have their own number behind an "r". The root's 0 is never reached, as counting
            // starts at 1.
            const std::string id = std::to_string(count);
            tiles.push_back({{"description", "ListTile-[<'tile_" + id + "'>]"},
                             {"widgetRuntimeType", "ListTile"},
                             {"valueId", "inspector-" + id},
                             {"createdByLocalProject", true},
                             {"shouldIndent", true},
                             {"children", {{{"description", "Text"}, {"widgetRuntimeType", "Text"}, {"valueId", "inspector-t" + id},
                                            {"createdByLocalProject", true}, {"textPreview", "Tile " + id}, {"children", ordered_json::array()}}}}});
        }
        ++count;
        rows.push_back({{"description", "Row"}, {"widgetRuntimeType", "Row"}, {"valueId", "inspector-r" + std::to_string(row)},
                        {"createdByLocalProject", true}, {"children", std::move(tiles)}});
    }
    return {{"description", "[root]"}, {"valueId", "inspector-0"}, {"children", std::move(rows)}};
}

void BM_ReadInspectorTree20000(benchmark::State &state)
{
    // Built once outside the loop, so neither making the tree nor parsing any text is part of the
    // time.
    const ordered_json answer = wideTree();
    std::size_t nodes = 0;
    for (auto _ : state) {
        const tevra::InspectorTree tree = tevra::readInspectorTree(answer);
        nodes = tree.nodes.size();
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    state.counters["nodes"] = double(nodes);
    // Makes the library report nodes read per second.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(nodes));
}
BENCHMARK(BM_ReadInspectorTree20000)->Unit(benchmark::kMillisecond);

// From the Inspect event's arrival to the pick read from the app (the
// selected widget, its parent chain, its Text's properties).
void BM_InspectEventToPick(benchmark::State &state)
{
    tevra::bench::LoggingContext logging(std::make_unique<tevra::VirtualClock>());
    tevra::bench::ConnectedDemoTarget target(logging.context, {QStringLiteral("--no-window")});
    tevra::VmServiceSession &session = logging.context.vmServiceSession();
    tevra::WidgetInspector &inspector = logging.context.widgetInspector();
    // Subscribed before the first selection, since the Inspect events arrive on this stream.
    QCoro::waitFor(session.listenToStream(QStringLiteral("Debug")));
    // The ids in the answer belong to the object group "bench", which is why the selections below
    // name the same group.
    const ordered_json answer = QCoro::waitFor(session.callOnUiIsolate(
        QStringLiteral("ext.flutter.inspector.getRootWidgetTree"),
        {{"groupName", "bench"}, {"isSummaryTree", "true"}, {"withPreviews", "true"}, {"fullDetails", "false"}}));
    const tevra::InspectorTree tree = tevra::readInspectorTree(answer.at("result"));
    // Two widgets in turn: selecting the selected one again posts no event.
    std::vector<std::string> ids;
    // A node's parent is an index into the same list. It is looked up only for Text nodes, to tell
    // the login button's label from other Texts.
    for (const tevra::InspectorNode &node : tree.nodes) {
        if (node.runtimeType == QLatin1StringView("Text") && tree.nodes[std::size_t(node.parent)].key.value == QLatin1StringView("login_button"))
            ids.push_back(node.valueId.toStdString());
        if (node.key.value == QLatin1StringView("email_field"))
            ids.push_back(node.valueId.toStdString());
    }
    // Exactly one match for each widget is needed, because the loop alternates between index 0 and
    // 1.
    if (ids.size() != 2) {
        state.SkipWithError("the demo screen lacks the login button's Text or the email field");
        return;
    }

    QElapsedTimer timer;
    QEventLoop loop;
    // The timer starts when the signal arrives, so the request's way to the app is not counted.
    // Quitting the loop lets the waiting iteration go on to read the pick. With the loop as
    // context object, the connection ends when the loop is destroyed.
    QObject::connect(&inspector, &tevra::WidgetInspector::userSelected, &loop, [&] {
        timer.start();
        loop.quit();
    });
    std::vector<double> millis;
    std::size_t turn = 0;
    for (auto _ : state) {
        // Not awaited: the event may come before the answer.
        auto select = session.callOnUiIsolate(QStringLiteral("ext.flutter.inspector.setSelectionById"),
                                              {{"arg", ids[turn++ % 2]}, {"objectGroup", "bench"}});
        loop.exec();
        const tevra::WidgetPick pick = QCoro::waitFor(inspector.readSelection(tevra::PickField::key));
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        // Awaited only after the time is taken, so a late answer does not lengthen the sample, yet
        // no call is left open when the next turn selects the other widget.
        QCoro::waitFor(std::move(select));
        state.SetIterationTime(elapsed / 1e3);
        millis.push_back(elapsed);
        if (pick.key.isEmpty())
            state.SkipWithError(qPrintable(QStringLiteral("no key picked: ") + pick.reason));
    }
    reportMillis(state, millis);
}
// 500 turns select each of the two widgets 250 times.
BENCHMARK(BM_InspectEventToPick)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before any benchmark runs, as QCoro::waitFor and QEventLoop depend on an
    // application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
