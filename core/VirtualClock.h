#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <utility>

#include "core/Clock.h"

namespace tevra {

// A clock that only moves when told to. advance() fires every timer that
// falls due, in order of due time (ties in order of scheduling), including
// timers that the fired callbacks schedule within the advanced span.
class VirtualClock final : public Clock {
    Q_OBJECT
public:
    explicit VirtualClock(QObject *parent = nullptr);
    ~VirtualClock() override;
    TimerId callAfter(Duration delay, QObject *context, std::function<void()> callback) override;
    void cancel(TimerId id) override;
    Duration now() const override { return m_now; }

    void advance(Duration span);
    // Fires timers until none is left, however far away they are.
    void runUntilIdle();
    Duration elapsed() const { return m_now; }
    int pendingTimers() const { return int(m_pending.size()); }
    // How long until the next pending timer falls due; -1ms if none.
    Duration nextDueIn() const;

private:
    struct Pending {
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> callback;
    };
    bool fireNext(Duration limit);

    Duration m_now{0};
    TimerId m_nextId = 1;
    // Keyed by (due time, scheduling order).
    std::map<std::pair<Duration, TimerId>, Pending> m_pending;
};

} // namespace tevra
