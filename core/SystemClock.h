#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

#include "core/Clock.h"

namespace tevra {

// The clock of a real run: Qt timers on the event loop.
class SystemClock final : public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject *parent = nullptr);
    ~SystemClock() override;
    TimerId callAfter(Duration delay, QObject *context, std::function<void()> callback) override;
    void cancel(TimerId id) override;
    Duration now() const override;

private:
    TimerId m_nextId = 1;
    std::map<TimerId, QPointer<QTimer>> m_timers;
};

} // namespace tevra
