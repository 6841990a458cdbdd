#include "runner/TestRunner.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <memory>
#include <vector>
#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include <qcoro/qcorosignal.h>

#include "connection/Completion.h"
#include "connection/ConnectionErrors.h"
#include "connection/DartText.h"
#include "connection/VmServiceSession.h"
#include "core/Async.h"
#include "core/ErrorValue.h"
#include "core/StackTrace.h"
#include "logging/LogStore.h"
#include "model/ModelJson.h"
#include "model/NumberText.h"
#include "runner/FailureScreenshots.h"
#include "runner/RunProgress.h"

namespace tevra {

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace {

// Raised inside a run when it finds Abort pressed; the run catches it itself.
class RunAborted : public std::runtime_error {
public:
    RunAborted() : std::runtime_error("Test aborted by user") {}
};

constexpr Clock::Duration kAbortCheckInterval = 100ms;
constexpr Clock::Duration kBeforeStep = 1s;
constexpr Clock::Duration kAfterLastStep = 1s;
constexpr Clock::Duration kAfterStep = 500ms;
constexpr Clock::Duration kBeforeSuccessFlag = 125ms;

// The failure of a command that got no reply in time.
QString noReplyText(Clock::Duration limit)
{
    return QStringLiteral("No reply from the target app within %1 seconds")
        .arg(numberText(double(limit.count()) / 1000.0));
}

// "TAP Failed: " + the target's reason.
QString actionFailedText(TevraTestAction action, const ordered_json &result)
{
    const auto error = result.find("error");
    const QString reason = error == result.end() || error->is_null()
        ? QStringLiteral("Element not found or action failed")
        : dartTextForm(*error);
    return nameOf(action).toUpper() + QStringLiteral(" Failed: ") + reason;
}

bool reportsSuccess(const ordered_json &result)
{
    const auto success = result.find("success");
    return success != result.end() && success->is_boolean() && success->get<bool>();
}

// A decimal number as a user or an older file may have written it ("2",
// " 2.5 ", "1e1", "Infinity"); NaN counts as no number, since no wait can
// last that long.
std::optional<double> decimalNumber(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString trimmed = text.trimmed();
    if (trimmed == QLatin1StringView("Infinity") || trimmed == QLatin1StringView("+Infinity"))
        return std::numeric_limits<double>::infinity();
    if (trimmed == QLatin1StringView("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (ok)
        return value;
    // Beyond the range of a double: as far as it goes.
    return trimmed.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity();
}

// A Wait step's seconds: its numeric subject, else its params' `value` read
// as a number, else 1.
double waitSeconds(const TestStep &step)
{
    if (step.subject()) {
        if (const auto *numeric = std::get_if<NumericSubject>(&*step.subject()))
            return numeric->value;
    }
    if (const StepParams &params = step.params(); params && params->is_object()) {
        if (const auto value = params->find("value"); value != params->end()) {
            if (const auto seconds = decimalNumber(dartTextForm(*value)))
                return *seconds;
        }
    }
    return 1.0;
}

// Truncated towards zero; an endless wait lasts until Abort.
Clock::Duration waitDuration(double seconds)
{
    const double millis = std::trunc(seconds * 1000.0);
    if (std::isnan(millis))
        return Clock::Duration{0};
    constexpr double longest = double(std::numeric_limits<Clock::Duration::rep>::max() / 2);
    if (millis >= longest)
        return Clock::Duration{Clock::Duration::rep(longest)};
    if (millis <= -longest)
        return Clock::Duration{-Clock::Duration::rep(longest)};
    return Clock::Duration{Clock::Duration::rep(millis)};
}

// The abort checks of one wait at its start + 100 ms, + 200 ms, ... Each is
// timed from the start rather than from the check before it, so the timer
// lateness of one check (about a millisecond each on a busy machine) does
// not add up over the fifteen checks of a step.
class CheckTimes {
public:
    CheckTimes(Clock &clock, Clock::Duration interval, qint64 count)
        : m_clock(clock), m_interval(interval), m_left(count)
    {
    }
    ~CheckTimes()
    {
        for (Clock::TimerId id : m_pending)
            m_clock.cancel(id);
    }
    CheckTimes(const CheckTimes &) = delete;
    CheckTimes &operator=(const CheckTimes &) = delete;

    // Resumes at the next check time.
    auto next()
    {
        if (m_state->due == m_scheduled)
            scheduleBatch();
        ++m_state->due;
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->fired >= state->due; }
            void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
            void await_resume() const noexcept {}
        };
        return Awaiter{m_state};
    }

private:
    struct State {
        int fired = 0;
        int due = 0;
        std::coroutine_handle<> waiter;
    };

    // A long wait (a Wait step of an hour) keeps only a few timers ahead;
    // each batch is timed from the check that schedules it.
    void scheduleBatch()
    {
        constexpr qint64 kBatch = 50;
        const qint64 batch = std::clamp<qint64>(m_left, 1, kBatch);
        m_left -= batch;
        m_scheduled += int(batch);
        m_pending.clear();
        for (qint64 k = 1; k <= batch; ++k) {
            m_pending.push_back(m_clock.callAfter(m_interval * k, nullptr, [state = m_state] {
                ++state->fired;
                if (state->fired >= state->due) {
                    if (const auto waiter = std::exchange(state->waiter, {}))
                        waiter.resume();
                }
            }));
        }
    }

    Clock &m_clock;
    Clock::Duration m_interval;
    qint64 m_left;
    int m_scheduled = 0;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::vector<Clock::TimerId> m_pending;
};

} // namespace

TestRunner::TestRunner(VmServiceSession &session, LogStore &logs, RunProgress &progress, Clock &clock,
                       FailureScreenshots *screenshots)
    : m_session(session), m_logs(logs), m_progress(progress), m_clock(clock), m_screenshots(screenshots)
{
    connect(&m_session, &VmServiceSession::connectionClosed, this, [this] { m_connectionLost = true; });
}

TestRunner::~TestRunner() = default;

void TestRunner::run(TestCase testCase, RunScope scope)
{
    startDetached([](QCoro::Task<Outcome> run) -> QCoro::Task<> { co_await std::move(run); }(
        runTestCase(std::move(testCase), scope)));
}

QCoro::Task<TestRunner::Outcome> TestRunner::runTestCase(TestCase testCase, RunScope scope)
{
    QPointer<TestRunner> self(this);
    while (m_state != RunState::idle) {
        co_await qCoro(this, &TestRunner::runEnded);
        if (!self)
            co_return Outcome::aborted;
    }
    if (!startRun(testCase, scope))
        co_return Outcome::noSteps;
    if (!self)
        co_return Outcome::aborted;
    Ending ending = co_await runSteps(testCase);
    if (!self)
        co_return Outcome::aborted;
    co_return co_await finishRun(testCase, std::move(ending));
}

bool TestRunner::startRun(const TestCase &testCase, const RunScope &scope)
{
    m_scope = scope;
    m_scope.first = std::max(0, scope.first);
    const int total = int(testCase.steps().size());
    if (!m_scope.whole() && (m_scope.first >= total || (m_scope.last && *m_scope.last < m_scope.first))) {
        // A step that has gone since the caller looked.
        m_logs.addEntry(errorEntry(QStringLiteral("Test Case \"%1\" has no step %2 to run.")
                                       .arg(testCase.title())
                                       .arg(m_scope.first + 1)));
        Q_EMIT runFinished(testCase.testCaseId(), Outcome::noSteps);
        return false;
    }
    if (m_scope.whole()) {
        m_logs.addEntry(testEntry(
            QStringLiteral("Starting Test Case: %1 (ID: %2)").arg(testCase.title(), testCase.testCaseId())));
    } else {
        const int last = std::min(m_scope.last.value_or(total - 1), total - 1);
        m_logs.addEntry(testEntry(QStringLiteral("Starting steps %1 to %2 of Test Case: %3 (ID: %4)")
                                      .arg(m_scope.first + 1)
                                      .arg(last + 1)
                                      .arg(testCase.title(), testCase.testCaseId())));
    }
    if (testCase.steps().isEmpty()) {
        m_logs.addEntry(errorEntry(QStringLiteral("Test Case has no steps. Aborting.")));
        Q_EMIT runFinished(testCase.testCaseId(), Outcome::noSteps);
        return false;
    }
    m_runTestCaseId = testCase.testCaseId();
    m_runTitle = testCase.title();
    m_connectionLost = false;
    if (m_screenshots)
        m_screenshots->runStarted();
    setState(RunState::running);
    m_progress.set(0);
    Q_EMIT runStarted(testCase, m_scope);
    return true;
}

// The steps one after another, until the last has passed, one fails or
// Abort is found pressed. Ends early without a word when the runner went away.
QCoro::Task<TestRunner::Ending> TestRunner::runSteps(TestCase testCase)
{
    QPointer<TestRunner> self(this);
    const QString id = testCase.testCaseId();
    const QList<TestStep> &steps = testCase.steps();
    const int total = int(steps.size());
    const int end = m_scope.last ? std::min(*m_scope.last + 1, total) : total;
    const bool whole = m_scope.whole();
    Ending ending;
    ending.position = m_scope.first;
    try {
        for (; ending.position < end; ++ending.position) {
            const TestStep &step = steps[ending.position];
            throwIfAbortRequested();
            if (!step.enabled()) {
                m_logs.addEntry(stepEntry(QStringLiteral("Skipping disabled step %1/%2 (ID: %3): %4")
                                             .arg(ending.position + 1)
                                             .arg(total)
                                             .arg(step.stepId(), nameOf(step.action()))));
                Q_EMIT stepSkipped(id, step.stepId());
                continue;
            }
            // Left from an earlier run whose results were not reset.
            if (whole && step.status() == TevraTestStepStatus::success)
                continue;
            std::optional<StepFailure> failure = co_await runStep(id, step, ending.position, total, ending.took);
            if (!self)
                co_return ending;
            if (failure) {
                ending.kind = Ending::Kind::failed;
                ending.failure = ErrorValue::fromText(failure->text);
                ending.stepFailure = std::move(failure);
                co_return ending;
            }
            if (ending.position == end - 1) {
                m_progress.set(total);
                co_await pause(kAfterLastStep);
                if (!self)
                    co_return ending;
                throwIfAbortRequested();
                if (whole)
                    Q_EMIT testCasePassed(id);
            }
            co_await pause(kAfterStep);
            if (!self)
                co_return ending;
        }
    } catch (const RunAborted &) {
        ending.kind = Ending::Kind::aborted;
    } catch (...) {
        ending.kind = Ending::Kind::failed;
        ending.failure = ErrorValue::fromCurrentException();
    }
    co_return ending;
}

// One enabled step: marked running, the pause before it, its command and
// the report of its success. A failure is handed back for the run to end
// with; `took` is how long the command (or the wait) lasted.
QCoro::Task<std::optional<StepFailure>> TestRunner::runStep(QString testCaseId, TestStep step, int position,
                                                            int total, Clock::Duration &took)
{
    QPointer<TestRunner> self(this);
    const int number = position + 1;
    m_progress.set(position);
    Q_EMIT stepStarted(testCaseId, step.stepId());
    co_await pause(kBeforeStep);
    if (!self)
        co_return std::nullopt;
    throwIfAbortRequested();

    m_logs.addEntry(stepEntry(QStringLiteral("Executing step %1/%2 (ID: %3): %4 on %5")
                                 .arg(number)
                                 .arg(total)
                                 .arg(step.stepId(), nameOf(step.action()), nameOf(step.elementType()))));
    const Clock::Duration sent = m_clock.now();
    std::optional<StepFailure> failure = co_await executeStep(step);
    if (!self)
        co_return std::nullopt;
    took = m_clock.now() - sent;
    if (failure)
        co_return failure;
    throwIfAbortRequested();

    m_logs.addEntry(stepEntry(QStringLiteral("Step %1 (ID: %2) succeeded.").arg(number).arg(step.stepId())));
    Q_EMIT stepPassed(testCaseId, step.stepId(), took);
    co_return std::nullopt;
}

// Reports how the run ended. Whatever happens here, the run ends.
QCoro::Task<TestRunner::Outcome> TestRunner::finishRun(const TestCase &testCase, Ending ending)
{
    QPointer<TestRunner> self(this);
    const QString id = testCase.testCaseId();
    const QString title = testCase.title();
    Outcome outcome = Outcome::passed;
    try {
        switch (ending.kind) {
        case Ending::Kind::finished:
            m_logs.addEntry(
                testEntry(QStringLiteral("Test Case \"%1\" (ID: %2) completed successfully.").arg(title, id)));
            stopSteps();
            break;
        case Ending::Kind::aborted:
            outcome = Outcome::aborted;
            m_logs.addEntry(
                testEntry(QStringLiteral("Test execution halted: Case \"%1\" (ID: %2) was aborted.").arg(title, id)));
            break;
        case Ending::Kind::failed: {
            outcome = Outcome::failed;
            const TestStep &step = testCase.steps()[ending.position];
            const StepFailure failure = ending.stepFailure.value_or(StepFailure{StepFailure::Kind::engineError,
                                                                                ending.failure.text});
            m_logs.addEntry(errorEntry(QStringLiteral("Test execution failed at step %1: %2")
                                           .arg(ending.position + 1)
                                           .arg(ending.failure.text)));
            m_logs.handleError(ending.failure, captureStackTrace(), QStringLiteral("Test execution failed"));
            stopSteps();
            Q_EMIT stepFailed(id, step.stepId(), failure, ending.took);
            break;
        }
        }
    } catch (...) {
        endRun();
        throw;
    }
    // Not after Abort (the failure only came in before the command's end was
    // seen) nor once the app is gone.
    if (outcome == Outcome::failed && m_screenshots && m_state != RunState::aborting && !m_connectionLost
        && m_session.isConnected()) {
        const TestStep &step = testCase.steps()[ending.position];
        const std::optional<QString> path = co_await m_screenshots->take(title, ending.position + 1);
        if (!self) {
            co_return outcome;
        }
        if (path)
            Q_EMIT stepScreenshotTaken(id, step.stepId(), *path);
    }
    if (outcome == Outcome::passed && m_scope.paced) {
        co_await m_clock.sleep(kBeforeSuccessFlag);
        if (!self)
            co_return outcome;
    }
    Q_EMIT runFinished(id, outcome);
    if (self)
        endRun();
    co_return outcome;
}

QCoro::Task<std::optional<StepFailure>> TestRunner::executeStep(TestStep step)
{
    if (step.action() == TevraTestAction::wait) {
        const double seconds = waitSeconds(step);
        m_session.log(QStringLiteral("Waiting for %1 seconds...").arg(numberText(seconds)));
        co_await abortableWait(waitDuration(seconds));
        co_return std::nullopt;
    }

    throwIfAbortRequested();
    const QString engineError = QStringLiteral("Engine Error: ");
    QPointer<TestRunner> self(this);
    ordered_json result;
    std::optional<QString> sendFailure;
    try {
        if (m_commandTimeout) {
            std::optional<ordered_json> reply = co_await sendWithinLimit(stepToJson(step), *m_commandTimeout);
            if (!reply)
                co_return StepFailure{StepFailure::Kind::noReply, engineError + noReplyText(*m_commandTimeout)};
            result = std::move(*reply);
        } else {
            result = co_await m_session.sendCommand(stepToJson(step));
        }
    } catch (...) {
        sendFailure = currentErrorText();
    }
    if (sendFailure)
        co_return StepFailure{StepFailure::Kind::engineError, engineError + *sendFailure};
    if (!self)
        co_return std::nullopt;
    if (!reportsSuccess(result))
        co_return StepFailure{StepFailure::Kind::actionFailed, engineError + actionFailedText(step.action(), result)};
    co_return std::nullopt;
}

QCoro::Task<std::optional<ordered_json>> TestRunner::sendWithinLimit(ordered_json payload, Clock::Duration limit)
{
    // The command goes on by itself; whichever comes first, its reply or
    // the limit, settles the step. A later reply settles nothing.
    Completion<std::optional<ordered_json>> outcome;
    startDetached([](QCoro::Task<ordered_json> command, Completion<std::optional<ordered_json>> done) -> QCoro::Task<> {
        try {
            done.resolve(co_await std::move(command));
        } catch (...) {
            done.reject(std::current_exception());
        }
    }(m_session.sendCommand(std::move(payload)), outcome));
    const Clock::TimerId timer =
        m_clock.callAfter(limit, this, [outcome]() mutable { outcome.resolve(std::nullopt); });
    std::optional<ordered_json> result;
    std::exception_ptr failure;
    try {
        result = co_await outcome;
    } catch (...) {
        failure = std::current_exception();
    }
    m_clock.cancel(timer);
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<> TestRunner::pause(Clock::Duration duration)
{
    if (m_scope.paced)
        co_await abortableWait(duration);
    else
        throwIfAbortRequested();
}

QCoro::Task<> TestRunner::abortableWait(Clock::Duration duration)
{
    QPointer<TestRunner> self(this);
    // The wait ends on the first check at or past the duration, like a
    // stopwatch read every 100 ms.
    CheckTimes checks(m_clock, kAbortCheckInterval,
                      (duration.count() + kAbortCheckInterval.count() - 1) / kAbortCheckInterval.count());
    for (Clock::Duration waited{0}; waited < duration; waited += kAbortCheckInterval) {
        throwIfAbortRequested();
        co_await checks.next();
        if (!self)
            co_return;
    }
}

void TestRunner::abort()
{
    m_logs.addEntry(testEntry(QStringLiteral("Test Case \"%1\" aborted by user.").arg(m_runTitle)));
    if (m_state == RunState::idle)
        return;
    // Told in this order: aborted, the steps stopped (unless they were
    // already), then isRunning turning false.
    Q_EMIT aborted(m_runTestCaseId);
    stopSteps();
    setState(RunState::aborting);
}

void TestRunner::throwIfAbortRequested() const
{
    if (m_state == RunState::aborting)
        throw RunAborted();
}

void TestRunner::setState(RunState state)
{
    const bool wasRunning = isRunning();
    m_state = state;
    if (isRunning() != wasRunning)
        Q_EMIT isRunningChanged();
}

// Once per run: after Abort the steps are already reported stopped when
// the run reaches its end.
void TestRunner::stopSteps()
{
    if (m_state != RunState::running)
        return;
    setState(RunState::reporting);
    Q_EMIT stepsStopped();
}

void TestRunner::endRun()
{
    setState(RunState::ending);
    m_state = RunState::idle;
    Q_EMIT runEnded();
}

} // namespace tevra
