#pragma once

#include <QAnimationDriver>

#include <chrono>

#include "core/Clock.h"
#include "core/VirtualClock.h"

namespace tevra {

// Drives the views' animations (transitions, behaviours, QML timers, the
// animation scenes) from the application's Clock instead of the display's
// frame rate: while any animation runs, the driver asks the clock for a
// frame every `frame` and moves the animations by exactly that much.
//
// On a VirtualClock this puts the animations on the same timeline as the
// application's pauses, so a test that advances the clock by 600 ms sees
// every entrance and exit of that span play out, frame by frame, without
// waiting for them.
//
// There is one animation driver per thread: install() replaces Qt's own
// (it must come before the first window, whose render loop would claim the
// place otherwise) and the destructor gives it back.
class ClockAnimationDriver final : public QAnimationDriver {
    Q_OBJECT
public:
    explicit ClockAnimationDriver(Clock &clock, Clock::Duration frame = std::chrono::milliseconds(16),
                                  QObject *parent = nullptr);
    ~ClockAnimationDriver() override;
    ClockAnimationDriver(const ClockAnimationDriver &) = delete;
    ClockAnimationDriver &operator=(const ClockAnimationDriver &) = delete;

    // The animation time since the driver last started, in milliseconds.
    qint64 elapsed() const override;
    // How many frames have been played since the driver was built.
    qint64 framesPlayed() const { return m_frames; }

    // Moves the running animations by one frame without the clock: for a
    // test that waits on what the window shows while the application's
    // own pauses stand still. Does nothing while nothing animates.
    void playFrameOutsideClock();

protected:
    void start() override;
    void stop() override;

private:
    void scheduleFrame();
    void playFrame();

    Clock &m_clock;
    const Clock::Duration m_frame;
    Clock::Duration m_sinceStart{0};
    Clock::TimerId m_pendingFrame = 0;
    qint64 m_frames = 0;
};

} // namespace tevra
