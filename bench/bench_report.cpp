// Writing a run's reports at a size well above a typical run: 10 test cases
// of 20 steps, every step failed with a screenshot of about 300 KB, so 200
// pictures go into the HTML page (about 80 MB) and 200 attachment lines into
// the JUnit XML. Both are written to files, as a run's end writes them.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

#include "runner/HtmlReport.h"
#include "runner/JUnitReport.h"
#include "runner/RunReport.h"

namespace {

using namespace tevra;

constexpr int kReportCases = 10;
constexpr int kReportStepsPerCase = 20;
constexpr qsizetype kScreenshotBytes = 300 * 1024;

// A screenshot's size and entropy: a PNG signature and header, then bytes as
// incompressible as a real picture's compressed data.
QByteArray screenshotBytes(std::mt19937 &random)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x04\x38\0\0\x07\x80\x08\x06\0\0\0", 33);
    bytes.reserve(kScreenshotBytes);
    std::uniform_int_distribution<int> byte(0, 255);
    while (bytes.size() < kScreenshotBytes)
        bytes.append(char(byte(random)));
    return bytes;
}

QList<CaseResult> reportedRun(const QTemporaryDir &dir)
{
    std::mt19937 random(7);
    QList<CaseResult> cases;
    for (int c = 0; c < kReportCases; ++c) {
        CaseResult result;
        result.title = QStringLiteral("Checkout journey %1").arg(c + 1);
        result.source = QStringLiteral("/home/ci/tests/checkout-%1.json").arg(c + 1);
        result.started = QDateTime::fromSecsSinceEpoch(1714557600 + 60 * c, Qt::UTC);
        result.seconds = 42.5;
        for (int s = 0; s < kReportStepsPerCase; ++s) {
            const QString path = dir.filePath(QStringLiteral("case%1-step%2.png").arg(c + 1).arg(s + 1));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(screenshotBytes(random)) != kScreenshotBytes)
                qFatal("cannot write %s", qPrintable(path));
            result.steps.append({QStringLiteral("check text (Total: <%1> & \"tax\")").arg(s), StepResult::Kind::failed, 2.125,
                                 QStringLiteral("expected \"Total: 12.00\" but found \"Total: 11.99\" after 3 tries\n"
                                                "in widget Text(key: total_label)"),
                                 path});
        }
        cases.append(result);
    }
    return cases;
}

void BM_WriteReports(benchmark::State &state)
{
    QTemporaryDir dir;
    const QList<CaseResult> run = reportedRun(dir);
    const QString junitPath = dir.filePath(QStringLiteral("report.xml"));
    const QString htmlPath = dir.filePath(QStringLiteral("report.html"));
    const QDateTime generated = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        writeJUnitReport(junitPath, run);
        writeHtmlReport(htmlPath, run, generated);
    }
    state.counters["html_mb"] = double(QFileInfo(htmlPath).size()) / (1024.0 * 1024.0);
    state.counters["junit_kb"] = double(QFileInfo(junitPath).size()) / 1024.0;
}
BENCHMARK(BM_WriteReports)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
