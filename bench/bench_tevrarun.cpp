// tevra-run against demo-target on loopback: how long the runner takes per
// step beyond its fixed pauses, and from its start to its first step. A
// timed tool: each figure is the median of several whole runs, each read
// from the moments its progress lines arrive.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "model/Enums.h"
#include "model/StepForms.h"
#include "store/TestCaseFiles.h"

using namespace tevra;

namespace {

// Sets both the length of the written test case and the pauses subtracted from its time, so the
// two stay in step.
constexpr int kSteps = 20;
// An odd count gives the median a true middle value.
constexpr int kRuns = 5;
// The runner's own pauses in a passing run: 1 s before each step and 0.5 s
// after it, 1 s after the last step and 125 ms before the success flag.
constexpr double kFixedSeconds = kSteps * 1.5 + 1.0 + 0.125;

// Takes a copy because sorting reorders it. Five values give index 2, the third smallest; an even
// count gives the upper of the middle two. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Leaves the process running for the caller, who must keep it alive through all the runs. Reading
// goes on until a whole line has come, since the output may arrive in pieces; a wait of 10 s
// without output ends it.
QString startDemoTarget(QProcess &target)
{
    target.start(QStringLiteral(TEVRA_DEMO_TARGET), {});
    QByteArray output;
    while (!output.contains('\n') && target.waitForReadyRead(10000))
        output += target.readAllStandardOutput();
    const QString line = QString::fromUtf8(output).trimmed();
    return line.mid(line.indexOf(QLatin1StringView("http://")));
}

// The file lies in the caller's temporary folder and disappears with it, so the folder must
// outlive the runs.
QString writeTestCase(const QTemporaryDir &dir)
{
    QList<TestStep> steps;
    for (int i = 0; i < kSteps; ++i) {
        StepDraft state;
        state.action = TevraTestAction::find;
        state.elementType = TevraTestElementType::text;
        state.criteria = TevraTestCriteria::key;
        state.set(StepFieldId::key, QStringLiteral("title_text"));
        // The index as id keeps the steps distinct, from 0 to 19.
        steps.append(buildNewStep(state).withStepId(QString::number(i)));
    }
    const QString path = dir.filePath(QStringLiteral("steps.json"));
    QFile file(path);
    const std::string text = exportText(TestCase(QStringLiteral("bench"), QStringLiteral("Twenty finds"), QString(), steps));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

struct Timings {
    double startToFirstStep = 0; // s
    double overheadPerStep = 0;  // s
};

Timings timeOneRun(const QString &address, const QString &testCase)
{
    QProcess run;
    QElapsedTimer clock;
    // -1 marks a line that has not been seen, which the check after the run relies on.
    double caseStarted = -1, casePassed = -1;
    QByteArray pending;
    QObject::connect(&run, &QProcess::readyReadStandardOutput, [&] {
        // Taken once per arrival, before parsing, so all lines that arrive together share one
        // moment.
        const double now = double(clock.nsecsElapsed()) / 1e9;
        pending += run.readAllStandardOutput();
        qsizetype end;
        // Handles whole lines only; an unfinished one stays in pending until the rest of it
        // arrives.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("Test case \""))
                caseStarted = now;
            else if (line.startsWith("PASSED"))
                casePassed = now;
        }
    });
    // Started before the process, so the time to the first step includes launching it.
    clock.start();
    run.start(QStringLiteral(TEVRA_RUN), {QStringLiteral("--url"), address, testCase});
    if (!run.waitForStarted())
        qFatal("tevra-run did not start");
    // No event loop runs here; waiting for output is what makes the process emit its signal and
    // the handler above run.
    while (run.state() != QProcess::NotRunning)
        run.waitForReadyRead(100);
    if (run.exitCode() != 0 || caseStarted < 0 || casePassed < 0)
        qFatal("the run did not pass: %s", run.readAllStandardError().constData());
    // The fixed pauses come to 20 * 1.5 + 1.125 = 31.125 s. A case that passes 31.185 s after its
    // first line leaves 0.06 s, or 3 ms per step.
    return {caseStarted, (casePassed - caseStarted - kFixedSeconds) / kSteps};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    QProcess target;
    const QString address = startDemoTarget(target);
    const QString testCase = writeTestCase(dir);

    std::vector<double> starts, overheads;
    for (int i = 0; i < kRuns; ++i) {
        const Timings timings = timeOneRun(address, testCase);
        starts.push_back(timings.startToFirstStep);
        overheads.push_back(timings.overheadPerStep);
        std::printf("run %d: start to first step %.1f ms, overhead per step %.2f ms\n", i + 1,
                    timings.startToFirstStep * 1e3, timings.overheadPerStep * 1e3);
    }
    std::printf("median over %d runs of %d steps: start to first step %.1f ms (target 150 ms), "
                "overhead per step beyond the pauses %.2f ms (target 3 ms)\n",
                kRuns, kSteps, median(starts) * 1e3, median(overheads) * 1e3);
    target.terminate();
    target.waitForFinished();
    return 0;
}
