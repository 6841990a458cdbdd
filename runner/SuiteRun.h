#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "model/Records.h"
#include "runner/RunReport.h"

namespace tevra {

class FailureScreenshots;
class RunResults;
class TestRunner;

// Runs test cases one after another on the runner ("Run All"): each from
// a clean state, disabled steps skipped, a failure ending only its own test
// case. Stop aborts the one running and runs no more.
class SuiteRun : public QObject {
    Q_OBJECT
public:
    SuiteRun(TestRunner &runner, RunResults &results, FailureScreenshots *screenshots = nullptr);

    bool isRunning() const { return m_running; }
    // Completes with a result for each test case in `cases` (those after a
    // stop as not run). One suite at a time: a second call while one runs
    // completes at once with nothing.
    QCoro::Task<QList<CaseResult>> run(QList<TestCase> cases);
    void stop();
    // The results of the suite that ran last.
    const QList<CaseResult> &lastResults() const { return m_last; }

Q_SIGNALS:
    void runningChanged();
    // The test case at `index` of `total` starts.
    void caseStarted(const QString &testCaseId, int index, int total);
    void finished(const tevra::RunSummary &summary);

private:
    void setRunning(bool running);

    TestRunner &m_runner;
    RunResults &m_results;
    FailureScreenshots *m_screenshots;
    bool m_running = false;
    bool m_stopRequested = false;
    QList<CaseResult> m_last;
};

} // namespace tevra
