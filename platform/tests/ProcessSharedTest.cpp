// One object per name for the process: made once, however many threads ask for it at once.

#include "ProcessShared.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Atomic because the constructor may run on any of the asking threads; it is never reset, so the
// exact counts below hold for one run of the test per process.
std::atomic<int> g_processSharedMade{0};

struct ProcessSharedCounted {
    ProcessSharedCounted() { ++g_processSharedMade; }
    int value = 0;
};

TEST(ProcessSharedTest, OneObjectPerNameMadeOnceWhenThreadsAskAtOnce) {
    std::vector<ProcessSharedCounted*> seen(8, nullptr);
    {
        // Each jthread joins when the vector is destroyed at the closing brace, so all eight slots
        // are written before they are compared; each thread writes only its own slot, which needs
        // no lock.
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = &zyl::processShared<ProcessSharedCounted>("ProcessSharedTest.one"); });
    }
    for (ProcessSharedCounted* object : seen) EXPECT_EQ(object, seen.front());
    EXPECT_EQ(g_processSharedMade.load(), 1);

    seen.front()->value = 7;
    EXPECT_EQ(zyl::processShared<ProcessSharedCounted>("ProcessSharedTest.one").value, 7);
    // A second name makes a second object of the same type: its value is still 0, not the 7
    // written above, and the count goes from 1 to 2.
    ProcessSharedCounted& other = zyl::processShared<ProcessSharedCounted>("ProcessSharedTest.other");
    EXPECT_NE(&other, seen.front());
    EXPECT_EQ(other.value, 0);
    EXPECT_EQ(g_processSharedMade.load(), 2);
}

}  // namespace
