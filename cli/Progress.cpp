/*
 * Prints a run's progress as text lines. Finished output goes through line(), which first wipes
 * the live line if one is on screen; stepStarted() is the one place that leaves such a line open,
 * and m_liveLineOpen records it. The caller has to report a case's start, its steps and its end in
 * order, then the summary, as nothing here checks or reorders the calls.
 */
#include "cli/Progress.h"

#include <QByteArray>

#include <cstdlib>
#include <unistd.h>

namespace tevra::cli {

namespace {

QString secondsText(double seconds)
{
    return QString::number(seconds, 'f', 2) + QStringLiteral(" s");
}

// The name is put in last: in a chain of arg() calls a "%1" inside it would otherwise be replaced
// by the next one.
QString stepLabel(int number, int total, const QString &name)
{
    return QStringLiteral("%1/%2  %3").arg(number).arg(total).arg(name);
}

} // namespace

Progress::Progress(std::FILE *out, bool live) : m_out(out), m_live(live) {}

bool Progress::standardOutputIsLive()
{
    // An unset TERM reads as empty. "dumb" is the usual name for a terminal without escape
    // sequences, which endLiveLine() needs.
    const QByteArray term = qgetenv("TERM");
    return ::isatty(STDOUT_FILENO) == 1 && !term.isEmpty() && term != "dumb";
}

void Progress::write(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    // Without the flush a live line, which has no newline, could sit in the buffer until its step
    // is over.
    std::fflush(m_out);
}

void Progress::endLiveLine()
{
    if (!m_liveLineOpen)
        return;
    // Back to the start of the line and clear it.
    write(QStringLiteral("\r\x1b[2K"));
    m_liveLineOpen = false;
}

void Progress::line(const QString &text)
{
    endLiveLine();
    write(text + QLatin1Char('\n'));
}

void Progress::caseStarted(const QString &title, int stepCount)
{
    line(QStringLiteral("Test case \"%1\" (%2 %3)")
             .arg(title)
             .arg(stepCount)
             .arg(stepCount == 1 ? QStringLiteral("step") : QStringLiteral("steps")));
}

void Progress::stepStarted(int number, int total, const QString &name)
{
    // The step then first shows up with its outcome, in stepEnded().
    if (!m_live)
        return;
    endLiveLine();
    write(QStringLiteral("  RUN   ") + stepLabel(number, total, name));
    m_liveLineOpen = true;
}

void Progress::stepEnded(int number, int total, const StepResult &result)
{
    switch (result.kind) {
    case StepResult::Kind::passed:
        line(QStringLiteral("  PASS  ") + stepLabel(number, total, result.name) + QStringLiteral("  (")
             + secondsText(result.seconds) + QLatin1Char(')'));
        break;
    case StepResult::Kind::failed:
        line(QStringLiteral("  FAIL  ") + stepLabel(number, total, result.name) + QStringLiteral("  (")
             + secondsText(result.seconds) + QLatin1Char(')'));
        line(QStringLiteral("        ") + result.message);
        break;
    case StepResult::Kind::skipped:
        line(QStringLiteral("  SKIP  ") + stepLabel(number, total, result.name) + QStringLiteral("  (")
             + result.message + QLatin1Char(')'));
        break;
    }
}

void Progress::stepScreenshot(const QString &path)
{
    line(QStringLiteral("        screenshot: ") + path);
}

void Progress::caseEnded(const CaseResult &result)
{
    if (result.error) {
        // The two-argument form of arg() fills both places in one pass, so a "%2" in the title
        // stays as typed.
        line(QStringLiteral("ERROR   \"%1\": %2").arg(result.title, *result.error));
        return;
    }
    if (result.passed()) {
        line(QStringLiteral("PASSED  \"%1\" (%2)").arg(result.title, secondsText(result.seconds)));
        return;
    }
    // A failing step takes precedence over the failure text. Only the first is named, counted from
    // 1: index 2 gives "at step 3".
    QString where = result.failure.value_or(QString());
    for (qsizetype i = 0; i < result.steps.size(); ++i) {
        if (result.steps[i].kind == StepResult::Kind::failed) {
            where = QStringLiteral("at step %1").arg(i + 1);
            break;
        }
    }
    line(QStringLiteral("FAILED  \"%1\" %2 (%3)").arg(result.title, where, secondsText(result.seconds)));
}

void Progress::summary(const QList<CaseResult> &results)
{
    int passed = 0, failed = 0, errors = 0;
    int stepsPassed = 0, stepsFailed = 0, stepsSkipped = 0;
    for (const CaseResult &result : results) {
        // The error is asked about first because passed() is false for such a case too, and it
        // would count as failed. Three cases, one of each kind, give "3 test cases: 1 passed, 1
        // failed, 1 not run", followed by the step counts.
        if (result.error)
            ++errors;
        else if (result.passed())
            ++passed;
        else
            ++failed;
        for (const StepResult &step : result.steps) {
            if (step.kind == StepResult::Kind::passed)
                ++stepsPassed;
            else if (step.kind == StepResult::Kind::failed)
                ++stepsFailed;
            else
                ++stepsSkipped;
        }
    }
    QString text = QStringLiteral("%1 test %2: %3 passed, %4 failed")
                       .arg(results.size())
                       .arg(results.size() == 1 ? QStringLiteral("case") : QStringLiteral("cases"))
                       .arg(passed)
                       .arg(failed);
    if (errors > 0)
        text += QStringLiteral(", %1 not run").arg(errors);
    text += QStringLiteral("; steps: %1 passed, %2 failed, %3 skipped").arg(stepsPassed).arg(stepsFailed).arg(stepsSkipped);
    line(QString());
    line(text);
}

} // namespace tevra::cli
