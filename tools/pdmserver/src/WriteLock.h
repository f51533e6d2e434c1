#pragma once
// The process-wide lock of writing transactions: one writer at a time in this process, the
// writers queue here rather than in SQLite's busy wait. Writers of costly requests (a
// check-out of thousands of lines, a large carrier: PdmServer's Cost) give way: while a
// writer of a short request waits, no costly writer takes the lock, so a small write waits
// for at most the one transaction under way, never for a queue of large ones. A short
// writer that waits has its turn next; short writers take it in the order they came, costly
// ones in no order.
// (PdmServer::runTurn ranks the writer: costly when its request is, or when its session's
// last run of the same method held the lock long.)
//
// It has the interface of a timed mutex (lock, try_lock, try_lock_for, unlock: a short
// writer's), so std::unique_lock and std::lock_guard take it.
//
// The copy of the log into the database file (a checkpoint) is claimed when the lock is given
// up by a writer whose commit made the log long (unlockClaimingCheckpoint): until the claimant
// ends it (endCheckpoint), costly writers do not take the lock, so the copy takes the whole log
// and the next writer starts the log again from its beginning. (Copied while writers of large
// check-outs went on back to back, the log never started again and grew until a commit had to
// copy it inside the lock: a small write beside four check-out loops waited seconds.) Short
// writers go on meanwhile: their few pages are left to the next copy.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>

namespace pdm {

class WriteLock {
public:
    void lock() { tryLockFor(-1, false); }
    bool try_lock() { return tryLockFor(0, false); }
    template <class Rep, class Period>
    bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
        return tryLockFor(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count(), false);
    }
    void unlock();
    // Gives the lock up and, with `checkpointDue`, claims the log's copy unless another is under
    // way: true when claimed (the caller then copies the log and calls endCheckpoint()).
    bool unlockClaimingCheckpoint(bool checkpointDue);
    void endCheckpoint();

    // A short writer waiting from its construction to its end, between its steps too: without
    // it, a costly writer woken while the short one was between two steps took the lock first
    // (on a busy machine a thread can stay between two steps for many milliseconds). Short
    // writers that wait take the lock in the order they came.
    class ShortWaiter {
    public:
        explicit ShortWaiter(WriteLock& lock);
        ~ShortWaiter();
        ShortWaiter(const ShortWaiter&) = delete;
        ShortWaiter& operator=(const ShortWaiter&) = delete;

    private:
        friend class WriteLock;
        WriteLock& m_lock;
        unsigned long long m_ticket = 0;
    };

    // Takes the lock within `waitMs` (-1: however long it takes) as the writer of a costly
    // request (`costly`) or of a short one. False when the time ran out. A short writer that
    // waits in steps (a call after each look at something else) passes the ShortWaiter it
    // holds around them.
    bool tryLockFor(long long waitMs, bool costly, const ShortWaiter* waiter = nullptr);

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_held = false;
    bool m_checkpointing = false;  // a copy of the log is claimed: costly writers wait
    std::set<unsigned long long> m_shortWaiting;  // the tickets of the short writers waiting
    unsigned long long m_nextTicket = 0;
};

}  // namespace pdm
