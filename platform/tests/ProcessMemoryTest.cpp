#include "ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool kGlibcHeap = true;
#else
constexpr bool kGlibcHeap = false;
#endif

// The mapping that holds `address`: its bounds and the flags the kernel shows for it ("rd wr mr
// mw me ac hg"); empty flags when no mapping holds it.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::string flags;
};
Mapping mappingOf(const void* address) {
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Mapping found;
    bool inside = false;
    while (std::getline(smaps, line)) {
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            found.start = std::stoull(line.substr(0, dash), nullptr, 16);
            found.end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
            inside = found.start <= where && where < found.end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            found.flags = line.substr(8);
            return found;
        }
    }
    return {};
}

std::string mappingFlags(const void* address) { return mappingOf(address).flags; }

// Whether a huge page can back `address`: its mapping is advised and holds the whole 2 MB
// around it (a mapping flagged "hg" that begins inside those 2 MB is backed by 4 KB pages there).
bool hugePageCanHold(const void* address) {
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const std::uintptr_t low = reinterpret_cast<std::uintptr_t>(address) & ~(hugePage - 1);
    const Mapping mapping = mappingOf(reinterpret_cast<const void*>(low));
    return low + hugePage <= mapping.end && (" " + mapping.flags + " ").find(" hg ") != std::string::npos;
}

bool inHugePageHeap(const void* address) {
    std::istringstream flags(mappingFlags(address));
    std::string flag;
    while (flags >> flag)
        if (flag == "hg") return true;
    return false;
}

// What a fresh process sees when it calls it first: the exit code is the number of failed
// checks, each also written on standard error.
int checkInFreshProcess() {
    int failed = 0;
    auto check = [&failed](bool ok, const std::string& what) {
        if (ok) return;
        ++failed;
        std::fprintf(stderr, "failed: %s\n", what.c_str());
    };
    check(zyl::reserveHeapInHugePages(4096) == 0, "less than one huge page is not worth advising");
    const std::size_t advised = zyl::reserveHeapInHugePages(std::size_t(32) << 20);
    if (!kGlibcHeap || access("/sys/kernel/mm/transparent_hugepage/enabled", F_OK) != 0) return advised == 0 ? 0 : 1;
    check(advised >= (std::size_t(28) << 20), "advised " + std::to_string(advised) + " bytes");
    check(advised % (std::size_t(2) << 20) == 0, "advised whole huge pages");
    // The next allocation comes from a huge page too: a young heap (its start and its free end in
    // the same 2 MB, as at a program's start) had handed out up to 2 MB of 4 KB pages first.
    void* next = std::malloc(std::size_t(256) << 10);
    check(hugePageCanHold(next), "the next allocation lies where no huge page can back it: " + mappingFlags(next));
    std::free(next);
    // About the main window's image at 1024 x 720, twice: the second after the first was
    // released (a release at the heap's top must not hand the advised part back).
    for (int round = 0; round < 2; ++round) {
        const std::size_t size = std::size_t(1024) * 720 * 4;
        auto* image = static_cast<char*>(std::malloc(size));
        for (const char* inside : {image, image + size / 2, image + size - 1})
            check(inHugePageHeap(inside), "round " + std::to_string(round) + ": " + mappingFlags(inside));
        std::free(image);
    }
    return failed;
}

}  // namespace

// Run in a process of its own (the test program started again for this test alone): in a
// process whose heap other tests have used, an image may come from what they freed.
TEST(ProcessMemoryTest, WindowSizedImagesComeFromTheAdvisedHeapAndItOutlivesTheirRelease) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(checkInFreshProcess()), ::testing::ExitedWithCode(0), "");
}

// A buffer's whole huge pages given back read as zeros at once and the rest of it as written; a
// range that holds no whole huge page gives nothing back. The advice of huge pages changes no byte.
TEST(ProcessMemoryTest, ReleasedPagesReadAsZerosAndTheRestOfTheBufferAsWritten) {
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const std::size_t size = std::size_t(9) << 20;
    auto* buffer = static_cast<char*>(std::malloc(size));
    ASSERT_NE(buffer, nullptr);
    std::memset(buffer, 'x', size);
    zyl::adviseHugePages(buffer, size);
    EXPECT_EQ(std::memchr(buffer, 0, size), nullptr);

    EXPECT_EQ(zyl::releasePages(buffer + 1, std::size_t(1) << 20), 0u);
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer + 1);
    const std::uintptr_t low = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t high = (begin + size - 2) & ~(hugePage - 1);
    const std::size_t done = zyl::releasePages(buffer + 1, size - 2);
#if defined(__linux__)
    ASSERT_EQ(done, std::size_t(high - begin));
#else
    ASSERT_EQ(done, 0u);
#endif
    for (std::size_t i = 0; i < size; i += 4096 - 1) {
        const auto at = reinterpret_cast<std::uintptr_t>(buffer + i);
        const bool released = done > 0 && at >= low && at < high;
        ASSERT_EQ(buffer[i], released ? '\0' : 'x') << i;
    }
    EXPECT_EQ(buffer[size - 1], 'x');
    std::free(buffer);
}
