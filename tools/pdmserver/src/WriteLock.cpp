#include "WriteLock.h"

namespace pdm {

bool WriteLock::tryLockFor(long long waitMs, bool costly) {
    std::unique_lock guard(m_mutex);
    const auto mayTake = [&] { return !m_held && (!costly || m_shortWaiting == 0); };
    if (!mayTake()) {
        if (waitMs == 0) return false;
        if (!costly) ++m_shortWaiting;
        bool taken = true;
        if (waitMs < 0) m_free.wait(guard, mayTake);
        else taken = m_free.wait_for(guard, std::chrono::milliseconds(waitMs), mayTake);
        if (!costly) --m_shortWaiting;
        if (!taken) {
            // A short writer that gives up may have been what held costly ones back.
            if (!costly && m_shortWaiting == 0 && !m_held) m_free.notify_all();
            return false;
        }
    }
    m_held = true;
    return true;
}

void WriteLock::unlock() {
    {
        const std::lock_guard guard(m_mutex);
        m_held = false;
    }
    m_free.notify_all();
}

}  // namespace pdm
