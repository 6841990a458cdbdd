#pragma once

#include <QObject>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

#include "core/Async.h"

namespace tevra {

// Every fixed delay of the application (logo, splash, polling, runner pauses,
// sheet delays) goes through one Clock, so tests can run those pauses in
// virtual time instead of sleeping through them.
class Clock : public QObject {
    Q_OBJECT
public:
    using Duration = std::chrono::milliseconds;
    using TimerId = quint64;

    ~Clock() override = default;

    // Calls `callback` once after `delay`. When `context` is given and is
    // destroyed first, the callback is dropped. Returns an id for cancel().
    virtual TimerId callAfter(Duration delay, QObject *context, std::function<void()> callback) = 0;
    virtual void cancel(TimerId id) = 0;
    // Time on this clock since some fixed point: only differences mean
    // anything (how long something took).
    virtual Duration now() const = 0;

    // co_await clock.sleep(1s) inside a QCoro::Task. The coroutine resumes on
    // the event loop's thread; it must check afterwards that the objects it
    // uses still exist. A clock that goes away while coroutines sleep on it
    // resumes them with AbandonedError: left suspended, they would never be
    // freed.
    [[nodiscard]] auto sleep(Duration delay)
    {
        struct Awaiter {
            Clock *clock;
            Duration delay;
            std::shared_ptr<Sleeper> sleeper;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                sleeper = std::make_shared<Sleeper>();
                sleeper->handle = handle;
                sleeper->timer = clock->callAfter(delay, nullptr, [clock = clock, sleeper = sleeper] {
                    clock->m_sleepers.erase(sleeper->timer);
                    sleeper->handle.resume();
                });
                clock->m_sleepers.emplace(sleeper->timer, sleeper);
            }
            void await_resume() const
            {
                if (sleeper && sleeper->abandoned)
                    throw AbandonedError("The clock was stopped");
            }
        };
        return Awaiter{this, delay, nullptr};
    }

protected:
    using QObject::QObject;
    // Every concrete clock calls this first in its destructor, while
    // callAfter() and cancel() still work for the coroutines it resumes.
    void abandonSleepers();

private:
    struct Sleeper {
        std::coroutine_handle<> handle;
        TimerId timer = 0;
        bool abandoned = false;
    };
    std::map<TimerId, std::shared_ptr<Sleeper>> m_sleepers;
};

} // namespace tevra

