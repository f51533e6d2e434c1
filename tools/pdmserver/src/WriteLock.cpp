/*
 * Hands one flag, m_held, from writer to writer; m_mutex guards it together with the tickets and
 * the checkpoint claim. Each change that could let a waiter in wakes all of them, and each tests
 * again whether its turn has come.
 */
#include "WriteLock.h"

namespace pdm {

WriteLock::ShortWaiter::ShortWaiter(WriteLock& lock) : m_lock(lock) {
    const std::lock_guard guard(m_lock.m_mutex);
    m_ticket = ++m_lock.m_nextTicket;
    m_lock.m_shortWaiting.insert(m_ticket);
}

WriteLock::ShortWaiter::~ShortWaiter() {
    {
        const std::lock_guard guard(m_lock.m_mutex);
        m_lock.m_shortWaiting.erase(m_ticket);
    }
    // It may have been what held the others back: the next short writer, or the costly ones.
    m_lock.m_free.notify_all();
}

bool WriteLock::tryLockFor(long long waitMs, bool costly, const ShortWaiter* waiter) {
    std::optional<ShortWaiter> own;  // a short writer waiting in one step
    if (!costly && !waiter) {
        own.emplace(*this);
        waiter = &*own;
    }
    // Taken after `own` is built and released before it is destroyed, because ShortWaiter locks
    // the same mutex at both ends and would otherwise block itself.
    std::unique_lock guard(m_mutex);
    const auto mayTake = [&] {
        if (m_held) return false;
        // The set is not empty for a short writer: its own ticket stays in it while its
        // ShortWaiter lives.
        return costly ? m_shortWaiting.empty() && !m_checkpointing : *m_shortWaiting.begin() == waiter->m_ticket;
    };
    bool taken = mayTake();
    if (!taken && waitMs != 0) {
        if (waitMs < 0) m_free.wait(guard, mayTake), taken = true;
        else taken = m_free.wait_for(guard, std::chrono::milliseconds(waitMs), mayTake);
    }
    if (taken) m_held = true;
    return taken;
}

void WriteLock::unlock() { unlockClaimingCheckpoint(false); }

bool WriteLock::unlockClaimingCheckpoint(bool checkpointDue) {
    bool claimed = false;
    {
        const std::lock_guard guard(m_mutex);
        m_held = false;
        if (checkpointDue && !m_checkpointing) claimed = m_checkpointing = true;
    }
    m_free.notify_all();
    return claimed;
}

void WriteLock::endCheckpoint() {
    {
        const std::lock_guard guard(m_mutex);
        m_checkpointing = false;
    }
    m_free.notify_all();
}

}  // namespace pdm
