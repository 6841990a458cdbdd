#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "core/Clock.h"
#include "model/Records.h"

namespace tevra {

class AppContext;
class LogStore;
class RunProgress;
class TestCaseStore;
class VmServiceSession;

// Runs the selected test case against the connected target app, one enabled
// step after another: marks it running in the store, pauses, sends its
// command (or waits itself for a Wait step) and records the outcome. The
// first failing step ends the run. It shows nothing itself: the start, each
// step's outcome, the moment the steps stop and the run's outcome are
// reported by signal, and each front end presents them its own way.
class TestRunner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
public:
    enum class Outcome { passed, failed, aborted, noSteps };
    Q_ENUM(Outcome)

    explicit TestRunner(AppContext &context);
    ~TestRunner() override;
    static TestRunner *create(QQmlEngine *engine, QJSEngine *);

    // From the start of a run with steps until its end, or until Abort.
    bool isRunning() const { return m_isRunning; }

    // "Run Steps": starts a run of the selected test case without waiting.
    Q_INVOKABLE void run();
    // The same run for callers that wait for its end. Completes however the
    // run ended; fails only when reporting a failed step failed itself.
    // A run asked for while an earlier one is still winding down (after
    // Abort, its command may still be in flight) starts once that one has
    // ended, so two runs never send commands side by side.
    QCoro::Task<> runSelectedTestCase();
    // "Abort": resets the statuses and reports the steps stopped at once;
    // the run itself ends at its next check point.
    Q_INVOKABLE void abort();

    // How long a step's command may wait for the target's reply before its
    // step fails; none (the default) waits as long as the target takes. A
    // reply that comes after the limit is dropped.
    void setCommandTimeout(std::optional<Clock::Duration> limit) { m_commandTimeout = limit; }
    std::optional<Clock::Duration> commandTimeout() const { return m_commandTimeout; }

Q_SIGNALS:
    void isRunningChanged();
    // A run with steps has started (isRunning has just turned true).
    void runStarted();
    // The run runs no further steps: it completed, failed or was aborted.
    // Comes once per run, before the failure or success is reported.
    void stepsStopped();
    // A run has left its sequence (later than isRunning turning false when
    // it was aborted).
    void runEnded();
    // The steps of the run, by their position in the test case: marked
    // running (before the pause that precedes it), skipped as disabled,
    // passed, or failed with the text the log gives the failure (after the
    // step has been marked as an error in the store).
    void stepStarted(int index);
    void stepSkipped(int index);
    void stepPassed(int index);
    void stepFailed(int index, const QString &errorText);
    // How a run of a test case ended; noSteps when it had nothing to run.
    void runFinished(tevra::TestRunner::Outcome outcome);

private:
    QCoro::Task<> executeStep(TestStep step);
    QCoro::Task<nlohmann::ordered_json> sendWithinLimit(nlohmann::ordered_json payload, Clock::Duration limit);
    QCoro::Task<> abortableWait(Clock::Duration duration);
    void throwIfAbortRequested() const;
    void setRunning(bool running);
    void stopSteps();
    void endRun();

    AppContext &m_context;
    TestCaseStore &m_store;
    VmServiceSession &m_session;
    LogStore &m_logs;
    RunProgress &m_progress;

    bool m_isRunning = false;
    bool m_abortRequested = false;
    // A run is between its start and its end (isRunning may already be
    // false after Abort).
    bool m_inRun = false;
    QString m_runTitle;
    // The steps have not yet been reported stopped.
    bool m_stepsGoing = false;
    std::optional<Clock::Duration> m_commandTimeout;
};

} // namespace tevra
