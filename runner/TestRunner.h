#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "app/Clock.h"
#include "model/Records.h"

namespace tevra {

class AppContext;
class LogStore;
class RootNavigator;
class RunProgress;
class RunSucceeded;
class TestCaseStore;
class VmServiceSession;

// Runs the selected test case against the connected target app, one enabled
// step after another: marks it running in the store, pauses, sends its
// command (or waits itself for a Wait step) and records the outcome. The
// first failing step ends the run. A running-tests sheet with "Abort" shows
// while it works; the end either raises RunSucceeded or opens the
// "Test Step Failed" notification. Each step's outcome and the run's are
// also reported by signal, for front ends without sheets.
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
    // The running-tests sheet's "Abort": resets the statuses, closes the
    // sheet at once; the run itself ends at its next check point.
    Q_INVOKABLE void abort();

    // How long a step's command may wait for the target's reply before its
    // step fails; none (the default) waits as long as the target takes. A
    // reply that comes after the limit is dropped.
    void setCommandTimeout(std::optional<Clock::Duration> limit) { m_commandTimeout = limit; }
    std::optional<Clock::Duration> commandTimeout() const { return m_commandTimeout; }

Q_SIGNALS:
    void isRunningChanged();
    // A run has left its sequence (later than isRunning turning false when
    // it was aborted).
    void runEnded();
    // The steps of the run, by their position in the test case: marked
    // running (before the pause that precedes it), skipped as disabled,
    // passed, or failed with the text the log gives the failure.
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
    void closeRunningSheet();
    void endRun();

    AppContext &m_context;
    TestCaseStore &m_store;
    VmServiceSession &m_session;
    LogStore &m_logs;
    RootNavigator &m_navigator;
    RunProgress &m_progress;
    RunSucceeded &m_succeeded;

    bool m_isRunning = false;
    bool m_abortRequested = false;
    // A run is between its start and its end (isRunning may already be
    // false after Abort).
    bool m_inRun = false;
    QString m_runTitle;
    int m_runningSheetId = 0;
    std::optional<Clock::Duration> m_commandTimeout;
};

} // namespace tevra
