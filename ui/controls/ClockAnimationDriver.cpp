/*
 * Plays animation frames on clock timers: start() resets the animation time and asks for a frame,
 * and each frame asks for the next while the driver runs. At most one timer is pending, and
 * m_pendingFrame is 0 when there is none.
 */
#include "ui/controls/ClockAnimationDriver.h"

namespace tevra {

// A frame of zero or less becomes one tick, so that time moves on with every frame.
ClockAnimationDriver::ClockAnimationDriver(Clock &clock, Clock::Duration frame, QObject *parent)
    : QAnimationDriver(parent), m_clock(clock), m_frame(frame.count() > 0 ? frame : Clock::Duration(1))
{
}

ClockAnimationDriver::~ClockAnimationDriver()
{
    if (m_pendingFrame != 0)
        m_clock.cancel(m_pendingFrame);
    m_pendingFrame = 0;
    uninstall();
}

qint64 ClockAnimationDriver::elapsed() const
{
    return m_sinceStart.count();
}

void ClockAnimationDriver::start()
{
    m_sinceStart = Clock::Duration(0);
    QAnimationDriver::start();
    scheduleFrame();
}

void ClockAnimationDriver::stop()
{
    if (m_pendingFrame != 0)
        m_clock.cancel(m_pendingFrame);
    m_pendingFrame = 0;
    QAnimationDriver::stop();
}

void ClockAnimationDriver::scheduleFrame()
{
    if (m_pendingFrame != 0)
        return;
    m_pendingFrame = m_clock.callAfter(m_frame, this, [this] {
        // Cleared before the frame plays, or scheduleFrame() would take it for a pending one and
        // the animations would stop after a single frame.
        m_pendingFrame = 0;
        playFrame();
    });
}

void ClockAnimationDriver::playFrame()
{
    // Time moves before advance(), which reads elapsed(): with 16 ms frames the third one plays at
    // 48.
    m_sinceStart += m_frame;
    ++m_frames;
    advance();
    // The frame may have finished the last animation, which stops the
    // driver, or started new ones, which keep it going.
    if (isRunning())
        scheduleFrame();
}

void ClockAnimationDriver::playFrameOutsideClock()
{
    if (!isRunning())
        return;
    // A pending clock frame stays scheduled, so its step comes on top of this one.
    m_sinceStart += m_frame;
    ++m_frames;
    advance();
}

} // namespace tevra
