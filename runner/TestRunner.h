#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "core/Clock.h"
#include "core/ErrorValue.h"
#include "model/Records.h"

namespace tevra {

class FailureScreenshots;
class LogStore;
class RunProgress;
class VmServiceSession;

// Why a step failed. The text is the one the log and the failure sheet give.
struct StepFailure {
    enum class Kind {
        // The target app answered that the action did not succeed.
        actionFailed,
        // No reply within the command time-out.
        noReply,
        // The command could not be sent or got an error back.
        engineError,
    };
    Kind kind = Kind::engineError;
    QString text;
};

// Which steps of a test case a run takes, and how it paces them.
struct RunScope {
    // The position of the first step run.
    int first = 0;
    // The position of the last step run; none runs to the end.
    std::optional<int> last;
    // With the pauses of a full run before and after each step. A step the
    // user has just recorded runs without them: they have already waited.
    bool paced = true;
    // Asked for as a part of the test case ("Run This Step", "Run From
    // Here", a step just recorded), even when it reaches from the first
    // step to the last.
    bool part = false;

    // Every step, as "Run Steps" runs them.
    bool whole() const { return !part; }
    static RunScope oneStep(int position, bool paced = true) { return {position, position, paced, true}; }
    static RunScope fromStep(int position) { return {position, std::nullopt, true, true}; }
};

// Runs a test case it is handed against the connected target app, one
// enabled step after another: pauses, sends the step's command (or waits
// itself for a Wait step) and reports the outcome. The first failing step
// ends the run. It keeps nothing and shows nothing itself: the start, each
// step's outcome by step id, the moment the steps stop and the run's outcome
// are reported by signal; the store records statuses from them and each
// front end presents them its own way.
class TestRunner : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
public:
    enum class Outcome { passed, failed, aborted, noSteps };
    Q_ENUM(Outcome)

    // With `screenshots`, a failed step gets a screenshot of the app.
    TestRunner(VmServiceSession &session, LogStore &logs, RunProgress &progress, Clock &clock,
               FailureScreenshots *screenshots = nullptr);
    ~TestRunner() override;

    // From the start of a run with steps until its end, or until Abort.
    bool isRunning() const { return m_state == RunState::running || m_state == RunState::reporting; }

    // Starts a run of `testCase` without waiting for it.
    void run(TestCase testCase, RunScope scope = {});
    // The same run for callers that wait for its end; completes with how it
    // ended (aborted as well when the runner went away meanwhile), and fails
    // only when reporting a failed step failed itself. A whole run passes
    // over the steps the handed test case already marks as passed; a part
    // run runs every enabled step of its scope. A run asked for while an
    // earlier one is still winding down (after Abort, its command may still
    // be in flight) starts once that one has ended, so two runs never send
    // commands side by side.
    QCoro::Task<Outcome> runTestCase(TestCase testCase, RunScope scope = {});
    // "Abort": reports the run aborted and the steps stopped at once; the
    // run itself ends at its next check point.
    void abort();

    // How long a step's command may wait for the target's reply before its
    // step fails; none (the default) waits as long as the target takes. A
    // reply that comes after the limit is dropped.
    void setCommandTimeout(std::optional<Clock::Duration> limit) { m_commandTimeout = limit; }
    std::optional<Clock::Duration> commandTimeout() const { return m_commandTimeout; }

    // The scope of the run in progress (or of the latest one), as it stands
    // while the run's signals are delivered.
    const RunScope &scope() const { return m_scope; }

Q_SIGNALS:
    void isRunningChanged();
    // A run with steps has started (isRunning has just turned true).
    void runStarted(const tevra::TestCase &testCase, const tevra::RunScope &scope);
    // The steps of the run, by id: marked running (before the pause that
    // precedes it), skipped as disabled, passed or failed with the time its
    // command (or wait) took, the failure with the text the log gives it.
    void stepStarted(const QString &testCaseId, const QString &stepId);
    void stepSkipped(const QString &testCaseId, const QString &stepId);
    void stepPassed(const QString &testCaseId, const QString &stepId, std::chrono::milliseconds took);
    void stepFailed(const QString &testCaseId, const QString &stepId, const tevra::StepFailure &failure,
                    std::chrono::milliseconds took);
    // The screenshot taken of the app after the step failed: the path of its
    // PNG file. Comes after stepFailed and before runFinished, or not at all
    // (no screenshot taker, the connection lost, the app gave none).
    void stepScreenshotTaken(const QString &testCaseId, const QString &stepId, const QString &path);
    // Every step of a whole run passed (a moment after the last one did).
    void testCasePassed(const QString &testCaseId);
    // Abort was pressed while the run went on: its statuses no longer hold.
    void aborted(const QString &testCaseId);
    // The run runs no further steps: it completed, failed or was aborted.
    // Comes once per run, before the failure or success is reported.
    void stepsStopped();
    // How a run of a test case ended; noSteps when it had nothing to run.
    void runFinished(const QString &testCaseId, tevra::TestRunner::Outcome outcome);
    // A run has left its sequence (later than isRunning turning false when
    // it was aborted).
    void runEnded();

private:
    // Where the runner stands in a run. A run goes idle -> running ->
    // reporting -> ending -> idle; Abort takes it from any state but idle
    // to aborting, from which it goes on to ending when it reaches its end.
    enum class RunState {
        // No run: one may start.
        idle,
        // The steps go on.
        running,
        // The steps have been reported stopped (the last passed or one
        // failed): the run reports how it ended. isRunning is still true.
        reporting,
        // Abort was pressed: the steps are reported stopped and isRunning
        // is false; the run ends at its next check point.
        aborting,
        // The run has reported its outcome and leaves its sequence;
        // isRunning has turned false, runEnded is next.
        ending,
    };

    // How the step loop ended: at which step, and why when it failed.
    struct Ending {
        enum class Kind { finished, aborted, failed } kind = Kind::finished;
        int position = 0;
        ErrorValue failure;
        std::optional<StepFailure> stepFailure;
        std::chrono::milliseconds took{0};
    };

    // Logs the start; false when the test case has no steps to run.
    bool startRun(const TestCase &testCase, const RunScope &scope);
    QCoro::Task<Ending> runSteps(TestCase testCase);
    // A pause of a paced run; none in an unpaced one.
    QCoro::Task<> pause(Clock::Duration duration);
    QCoro::Task<std::optional<StepFailure>> runStep(QString testCaseId, TestStep step, int position, int total,
                                                     Clock::Duration &took);
    QCoro::Task<Outcome> finishRun(const TestCase &testCase, Ending ending);
    QCoro::Task<std::optional<StepFailure>> executeStep(TestStep step);
    // The target's reply, or none when the limit passed first.
    QCoro::Task<std::optional<nlohmann::ordered_json>> sendWithinLimit(nlohmann::ordered_json payload,
                                                                        Clock::Duration limit);
    QCoro::Task<> abortableWait(Clock::Duration duration);
    void throwIfAbortRequested() const;
    // Moves to `state`, telling when isRunning changes with it.
    void setState(RunState state);
    void stopSteps();
    void endRun();

    VmServiceSession &m_session;
    LogStore &m_logs;
    RunProgress &m_progress;
    Clock &m_clock;
    FailureScreenshots *m_screenshots = nullptr;

    RunState m_state = RunState::idle;
    // The connection closed during the run: a failed step gets no
    // screenshot. Set whenever the connection closes, whatever the state.
    bool m_connectionLost = false;
    QString m_runTestCaseId;
    QString m_runTitle;
    RunScope m_scope;
    std::optional<Clock::Duration> m_commandTimeout;
};

} // namespace tevra
