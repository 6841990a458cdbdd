/*
 * Drives the virtual and the system clock through callbacks, cancellation and coroutine sleeps.
 * The virtual clock moves only when a test tells it to, so due times can be checked to the
 * millisecond, while the system clock needs a running event loop and is waited for with the QTRY
 * macros. Progress is recorded in local variables captured or passed by reference.
 */
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/Clock.h"
#include "core/SystemClock.h"
#include "core/VirtualClock.h"

using namespace std::chrono_literals;
using tevra::Clock;
using tevra::SystemClock;
using tevra::VirtualClock;

namespace {

// The frame keeps references to both arguments, so the clock and the trace must outlive the task.
// QCoro tasks start at once, so "start" is recorded during the call itself, up to the first sleep.
QCoro::Task<> sleepTwiceAndRecord(Clock &clock, QStringList &trace)
{
    trace << QStringLiteral("start");
    co_await clock.sleep(1000ms);
    trace << QStringLiteral("after 1s");
    co_await clock.sleep(500ms);
    trace << QStringLiteral("after 1.5s");
}

} // namespace

class ClockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void virtualTimersFireInDueOrderOnlyWhenAdvanced()
    {
        VirtualClock clock;
        QStringList fired;
        // Added first but due last: firing follows the due time, and the two timers due at 100 ms
        // fire in the order they were added.
        clock.callAfter(300ms, nullptr, [&] { fired << QStringLiteral("c"); });
        clock.callAfter(100ms, nullptr, [&] { fired << QStringLiteral("a"); });
        clock.callAfter(100ms, nullptr, [&] { fired << QStringLiteral("b"); });

        clock.advance(99ms);
        QVERIFY(fired.isEmpty());
        clock.advance(1ms);
        QCOMPARE(fired, (QStringList{"a", "b"}));
        // The steps add up to 99 + 1 + 1000 = 1100 ms, so the clock covers the full distance asked
        // for and does not stop at the last timer, due at 300 ms.
        clock.advance(1000ms);
        QCOMPARE(fired, (QStringList{"a", "b", "c"}));
        QCOMPARE(clock.elapsed(), 1100ms);
    }

    void timersScheduledByCallbacksFireWithinTheSameAdvance()
    {
        VirtualClock clock;
        QList<qint64> firedAt;
        clock.callAfter(100ms, nullptr, [&] {
            firedAt << clock.elapsed().count();
            // The new timer counts from the callback's own moment, so it is due at 100 + 100 = 200
            // ms. Counted from the target of the advance it would be due at 350 ms and would not
            // fire here.
            clock.callAfter(100ms, nullptr, [&] { firedAt << clock.elapsed().count(); });
        });
        clock.advance(250ms);
        QCOMPARE(firedAt, (QList<qint64>{100, 200}));
    }

    void cancelledAndOrphanedTimersDoNotFire()
    {
        VirtualClock clock;
        bool cancelledFired = false;
        bool orphanFired = false;
        const auto id = clock.callAfter(10ms, nullptr, [&] { cancelledFired = true; });
        auto *context = new QObject;
        clock.callAfter(10ms, context, [&] { orphanFired = true; });
        clock.cancel(id);
        delete context;
        clock.runUntilIdle();
        QVERIFY(!cancelledFired);
        QVERIFY(!orphanFired);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void coroutineSleepsResumeInVirtualTime()
    {
        VirtualClock clock;
        QStringList trace;
        auto task = sleepTwiceAndRecord(clock, trace);
        QCOMPARE(trace, QStringList{"start"});
        QCOMPARE(clock.nextDueIn(), 1000ms);
        clock.advance(1000ms);
        QCOMPARE(trace, (QStringList{"start", "after 1s"}));
        // The second sleep begins at 1000 ms and ends at 1500 ms, so at 1499 ms the trace must
        // still hold two entries.
        clock.advance(499ms);
        QCOMPARE(trace.size(), 2);
        clock.advance(1ms);
        QCOMPARE(trace.last(), QStringLiteral("after 1.5s"));
        QVERIFY(task.isReady());
    }

    // A clock that goes away wakes its sleepers with AbandonedError, so their
    // frames are freed (the sanitized run reports a frame left suspended),
    // including a sleeper that tries to sleep again on the way out.
    void sleepersOfAStoppedClockEndWithAbandonedError_data()
    {
        QTest::addColumn<bool>("virtualTime");
        QTest::newRow("virtual") << true;
        QTest::newRow("system") << false;
    }

    void sleepersOfAStoppedClockEndWithAbandonedError()
    {
        QFETCH(bool, virtualTime);
        QStringList trace;
        // Captures nothing, since a coroutine frame keeps its parameters while captures stay
        // behind in the lambda object.
        const auto sleeper = [](Clock &clock, QStringList &out, bool again) -> QCoro::Task<> {
            try {
                co_await clock.sleep(1h);
                out << QStringLiteral("woke");
            } catch (const tevra::AbandonedError &) {
                out << QStringLiteral("abandoned");
                if (!again)
                    throw;
            }
            // With `again` set, this sleep starts while the clock is already going away. It lies
            // outside the try block, so its AbandonedError leaves the coroutine and reaches the
            // watcher.
            co_await clock.sleep(1h);
            out << QStringLiteral("woke again");
        };
        // Takes over the inner task and turns its outcome into a trace entry, so the outer task
        // itself ends without an exception.
        const auto watch = [](QCoro::Task<> inner, QStringList &out) -> QCoro::Task<> {
            try {
                co_await std::move(inner);
                out << QStringLiteral("ended");
            } catch (const tevra::AbandonedError &) {
                out << QStringLiteral("escaped");
            }
        };
        // Declared outside the clock's scope so that both tasks can still be examined once the
        // clock is destroyed.
        std::optional<QCoro::Task<>> first, second;
        {
            std::unique_ptr<Clock> clock;
            if (virtualTime)
                clock = std::make_unique<VirtualClock>();
            else
                clock = std::make_unique<SystemClock>();
            first.emplace(watch(sleeper(*clock, trace, false), trace));
            second.emplace(watch(sleeper(*clock, trace, true), trace));
            QVERIFY(trace.isEmpty());
        }
        // Sorting keeps the check independent of which sleeper is woken first.
        trace.sort();
        QCOMPARE(trace, (QStringList{"abandoned", "abandoned", "escaped", "escaped"}));
        QVERIFY(first->isReady());
        QVERIFY(second->isReady());
    }

    void systemClockFiresOnTheEventLoopAndHonoursCancel()
    {
        SystemClock clock;
        int fired = 0;
        bool cancelledFired = false;
        const auto cancelled = clock.callAfter(0ms, nullptr, [&] { cancelledFired = true; });
        clock.callAfter(0ms, nullptr, [&] { ++fired; });
        clock.cancel(cancelled);
        QCOMPARE(fired, 0); // never synchronously
        QTRY_COMPARE(fired, 1);
        QVERIFY(!cancelledFired);
    }

    void systemClockDropsTimersWhoseContextIsGone()
    {
        SystemClock clock;
        bool fired = false;
        bool witness = false;
        auto *context = new QObject;
        clock.callAfter(0ms, context, [&] { fired = true; });
        // Due 1 ms after the orphaned timer, so once the witness has fired the orphan would have
        // had its turn.
        clock.callAfter(1ms, nullptr, [&] { witness = true; });
        delete context;
        QTRY_VERIFY(witness);
        QVERIFY(!fired);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
