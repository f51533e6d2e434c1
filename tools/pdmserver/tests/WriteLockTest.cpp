// The process's write lock: while a short writer waits (also between the steps of its wait),
// no costly writer takes the lock; short writers take it in the order they came; a claimed copy
// of the log holds back costly writers.

#include "WriteLock.h"

#include <gtest/gtest.h>

#include <optional>

using pdm::WriteLock;

TEST(WriteLock, AShortWriterWaitingInStepsGoesBeforeCostlyAndLaterShortWriters) {
    WriteLock lock;
    lock.lock();  // the transaction under way
    std::optional<WriteLock::ShortWaiter> first(std::in_place, lock);
    EXPECT_FALSE(lock.tryLockFor(0, false, &*first)) << "held";
    lock.unlock();

    // Between two steps of the first short writer's wait, the lock is free.
    EXPECT_FALSE(lock.tryLockFor(0, true)) << "a costly writer gives way";
    EXPECT_FALSE(lock.try_lock()) << "a later short writer comes after it";
    {
        WriteLock::ShortWaiter second(lock);
        EXPECT_FALSE(lock.tryLockFor(0, false, &second)) << "the second in order";
        ASSERT_TRUE(lock.tryLockFor(0, false, &*first)) << "the first short writer takes it";
        first.reset();
        lock.unlock();
        EXPECT_FALSE(lock.tryLockFor(0, true)) << "the second short writer still waits";
        ASSERT_TRUE(lock.tryLockFor(0, false, &second));
        lock.unlock();
    }
    EXPECT_TRUE(lock.tryLockFor(0, true)) << "no short writer waits: the costly one takes it";
    EXPECT_FALSE(lock.try_lock());
    lock.unlock();
    EXPECT_TRUE(lock.try_lock()) << "a short writer alone takes it at once";
    lock.unlock();
}

// A writer that gives the lock up with a long log claims its copy: until the copy ends, costly
// writers do not take the lock (so the copy takes the whole log), short ones do; one copy at a
// time.
TEST(WriteLock, ACopyOfTheLogHoldsBackCostlyWritersOnly) {
    WriteLock lock;
    ASSERT_TRUE(lock.tryLockFor(0, true));
    EXPECT_FALSE(lock.unlockClaimingCheckpoint(false)) << "no copy due: none claimed";
    ASSERT_TRUE(lock.tryLockFor(0, true));
    EXPECT_TRUE(lock.unlockClaimingCheckpoint(true)) << "the log is long: the copy is claimed";
    EXPECT_FALSE(lock.tryLockFor(0, true)) << "a costly writer waits for the copy";
    ASSERT_TRUE(lock.try_lock()) << "a short writer goes on";
    EXPECT_FALSE(lock.unlockClaimingCheckpoint(true)) << "one copy at a time";
    lock.endCheckpoint();
    EXPECT_TRUE(lock.tryLockFor(0, true)) << "the copy is over";
    lock.unlock();
}
