#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "connection/ConnectionFixtures.h"
#include "connection/JsonRpcClient.h"
#include "connection/VmServiceSession.h"
#include "logging/LogEntry.h"
#include "model/StepForms.h"
#include "runner/RunProgress.h"
#include "runner/TestRunner.h"
#include "store/TestCaseStore.h"
#include "ui/shell/RootNavigator.h"
#include "ui/testcases/RunSucceeded.h"

namespace tevra::testing {

using A = TevraTestAction;
using E = TevraTestElementType;
using C = TevraTestCriteria;

// A run started without waiting for it, as the "Run Steps" button starts one.
struct StartedRun {
    bool done = false;
    std::exception_ptr failure;
};

// An app context on virtual time, logging on, with the runner and the
// test case store it works on.
struct RunnerFixture : ConnectionFixture {
    static constexpr char kTestCaseId[] = "case-1";

    RunnerFixture()
    {
        // Saves fall due on the clock's next tick, so that only the runner's
        // own pauses move virtual time.
        store().setSaveDelay(std::chrono::milliseconds(0));
    }

    TestRunner &runner() { return context->testRunner(); }
    TestCaseStore &store() { return context->testCaseStore(); }
    VmServiceSession &session() { return context->vmServiceSession(); }
    RootNavigator &navigator() { return context->rootNavigator(); }
    int progress() { return context->runProgress().value(); }
    bool succeeded() { return context->runSucceeded().value(); }

    // Puts a test case with these steps into the store and selects it.
    void select(const QList<TestStep> &steps, const QString &title = QStringLiteral("Checkout"))
    {
        const TestCase testCase(QString::fromLatin1(kTestCaseId), title, QString(), steps);
        store().appendTestCase(testCase);
        store().selectTestCase(testCase);
    }

    QList<TevraTestStepStatus> stepStatuses()
    {
        QList<TevraTestStepStatus> statuses;
        const std::optional<TestCase> testCase = store().testCaseWithId(QString::fromLatin1(kTestCaseId));
        for (const TestStep &step : testCase->steps())
            statuses << step.status();
        return statuses;
    }
    TevraTestCaseStatus caseStatus() { return store().testCaseWithId(QString::fromLatin1(kTestCaseId))->status(); }

    // The log from here on.
    void markLog() { m_logMark = qsizetype(context->logStore().history().size()); }
    // "TEVRA_STEP | Step 1 (ID: s1) succeeded." for the entries since markLog().
    QStringList logLines()
    {
        QStringList lines;
        const auto &history = context->logStore().history();
        for (auto it = history.begin() + m_logMark; it != history.end(); ++it) {
            const QString line = it->title + QStringLiteral(" | ") + it->message.value_or(QStringLiteral("null"));
            if (!isScreenshotLine(line))
                lines << line;
        }
        return lines;
    }
    // The entries a failure's screenshot left since markLog(), which
    // logLines() leaves out: the file, or why there is none.
    QStringList screenshotLines()
    {
        QStringList lines;
        const auto &history = context->logStore().history();
        for (auto it = history.begin() + m_logMark; it != history.end(); ++it) {
            const QString line = it->title + QStringLiteral(" | ") + it->message.value_or(QStringLiteral("null"));
            if (isScreenshotLine(line))
                lines << line;
        }
        return lines;
    }
    static bool isScreenshotLine(const QString &line)
    {
        return line.startsWith(QLatin1StringView("TEVRA_STEP | Screenshot of step "))
            || line.startsWith(QLatin1StringView("TEVRA_STEP | No screenshot of step "));
    }
    // The error-level entries since markLog(), as "title | message": what the
    // Logs screen's error filter shows and what telemetry is handed.
    QStringList errorLines()
    {
        QStringList lines;
        const auto &history = context->logStore().history();
        for (auto it = history.begin() + m_logMark; it != history.end(); ++it) {
            if (it->effectiveLevel() == LogLevel::error)
                lines << it->title + QStringLiteral(" | ") + it->message.value_or(QStringLiteral("null"));
        }
        return lines;
    }

    // The sheets open now, bottom first, as "component: title: message".
    QStringList openSheets()
    {
        QStringList sheets;
        for (const SheetStack::Entry &entry : navigator().sheets()->entries())
            sheets << entry.content.component + QStringLiteral(": ")
                    + entry.content.properties.value(QStringLiteral("title")).toString() + QStringLiteral(": ")
                    + entry.content.properties.value(QStringLiteral("message")).toString();
        return sheets;
    }
    int topSheetId() { return navigator().sheets()->entries().constLast().sheetId; }

    std::shared_ptr<StartedRun> startRun() { return startRun(RunScope{}); }

    // A run of the steps in `scope` alone, as "Run This Step" and "Run From
    // Here" start one.
    std::shared_ptr<StartedRun> startRun(RunScope scope)
    {
        auto started = std::make_shared<StartedRun>();
        [](TestRunner &runner, TestCaseStore &store, RunScope part, std::shared_ptr<StartedRun> out) -> QCoro::Task<> {
            try {
                co_await runner.runTestCase(*store.selectedTestCase(), part);
            } catch (...) {
                out->failure = std::current_exception();
            }
            out->done = true;
        }(runner(), store(), scope, started);
        return started;
    }

    // Lets the event loop and the virtual clock run until `done`: real
    // events (the target's replies) first, and time moves on only to the
    // next timer when nothing else is left to do and no answer is awaited.
    // False after 20 real seconds.
    bool driveUntil(const std::function<bool()> &done)
    {
        QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (done())
                break;
            // A command in flight is a real event still to come: time waits
            // for its answer rather than running ahead to a later timer.
            settle();
            const bool awaitingAnswer = session().client() && session().client()->callsInFlight() > 0;
            if (!awaitingAnswer && clock().pendingTimers() > 0)
                clock().advance(clock().nextDueIn());
            else
                QTest::qWait(1);
        }
        return true;
    }

    // Lets what the last events started get going: a coroutine resumes on
    // a posted event after each answer and may send its next call then, so
    // time must not move on in between.
    static void settle()
    {
        for (int round = 0; round < 100; ++round) {
            QCoreApplication::sendPostedEvents();
            if (!QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents))
                break;
        }
    }

    // Runs the selected test case to its end; the virtual time it took.
    std::chrono::milliseconds runToEnd(RunScope scope = {})
    {
        const auto start = clock().elapsed();
        const auto run = startRun(scope);
        if (!driveUntil([&] { return run->done; }))
            qFatal("the run did not end");
        if (run->failure)
            std::rethrow_exception(run->failure);
        return clock().elapsed() - start;
    }

private:
    qsizetype m_logMark = 0;
};

inline TestStep stepFrom(const char *stepId, const StepDraft &state, bool enabled = true)
{
    return buildNewStep(state).withStepId(QString::fromLatin1(stepId)).withEnabled(enabled);
}

inline StepDraft keyState(A action, E elementType, const QString &key)
{
    StepDraft state;
    state.action = action;
    state.elementType = elementType;
    state.criteria = C::key;
    state.set(StepFieldId::key, key);
    return state;
}

inline StepDraft findButton(const QString &key) { return keyState(A::find, E::button, key); }
inline StepDraft tapButton(const QString &key) { return keyState(A::tap, E::button, key); }
inline StepDraft findText(const QString &key) { return keyState(A::find, E::text, key); }

inline StepDraft verifyContent(const QString &key, const QString &content)
{
    StepDraft state = keyState(A::verify, E::text, key);
    state.set(StepFieldId::verifyCondition, nameOf(TestStepVerifyElementOption::hasContent));
    state.set(StepFieldId::verifyContent, content);
    return state;
}

inline StepDraft enterText(const QString &key, const QString &content)
{
    StepDraft state = keyState(A::enterText, E::textField, key);
    state.set(StepFieldId::enterKey, key);
    state.set(StepFieldId::enterContent, content);
    return state;
}

inline StepDraft waitFor(double seconds)
{
    StepDraft state;
    state.action = A::wait;
    state.elementType = E::wait;
    state.criteria = C::waitFor;
    state.set(StepFieldId::waitSeconds, seconds);
    return state;
}

inline StepDraft dragOnto(const QString &source, const QString &target)
{
    StepDraft state;
    state.action = A::dragAndDrop;
    state.elementType = E::widget;
    state.criteria = C::sourceToTarget;
    state.set(StepFieldId::dragSourceKey, source);
    state.set(StepFieldId::dragTargetKey, target);
    return state;
}

} // namespace tevra::testing
