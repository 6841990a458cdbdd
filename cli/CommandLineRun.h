#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

#include "cli/RunOptions.h"
#include "runner/JUnitReport.h"

namespace tevra {
class TestCase;
}

namespace tevra::cli {

class Progress;
struct RunnerParts;

// Exit statuses of tevra-run.
enum ExitStatus : int {
    kAllPassed = 0,
    kSomeFailed = 1,
    // Bad usage, a test case that could not be read, no connection, a
    // report that could not be written.
    kCannotRun = 2,
};

// One run of tevra-run on the parts the caller built: reads the test
// cases, connects to the target app (launching it in auto mode), runs each
// test case with the app's runner, reports every step (a failed one with a
// screenshot of the app when the parts take them), writes the JUnit and
// HTML reports asked for and stops what it started.
class CommandLineRun : public QObject {
    Q_OBJECT
public:
    using ErrorWriter = std::function<void(const QString &line)>;

    CommandLineRun(RunnerParts &parts, RunOptions options, Progress &progress, ErrorWriter errors);

    // Completes with the exit status; never fails.
    QCoro::Task<int> run();

private:
    struct Input;

    QList<Input> readFiles();
    QCoro::Task<QList<Input>> readStored();
    QCoro::Task<QString> connect();
    QCoro::Task<CaseResult> runOne(const Input &input);
    QCoro::Task<> stopTarget();
    void error(const QString &text);

    RunnerParts &m_parts;
    RunOptions m_options;
    Progress &m_progress;
    ErrorWriter m_errors;
    QList<CaseResult> m_unreadable;
};

// What main() runs once the arguments are read: a context of its own with
// a scratch preferences store (the app's are only ever read), no telemetry,
// and the run on it. Returns the exit status.
int runFromCommandLine(const RunOptions &options);

} // namespace tevra::cli
