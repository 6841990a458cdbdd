#include "core/Clock.h"

namespace tevra {

void Clock::abandonSleepers()
{
    // One at a time: a resumed coroutine may sleep again (and is resumed
    // in turn) or end others' sleeps.
    while (!m_sleepers.empty()) {
        const std::shared_ptr<Sleeper> sleeper = m_sleepers.begin()->second;
        m_sleepers.erase(m_sleepers.begin());
        cancel(sleeper->timer);
        sleeper->abandoned = true;
        sleeper->handle.resume();
    }
}

} // namespace tevra
