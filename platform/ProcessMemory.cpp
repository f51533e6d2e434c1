#include "ProcessMemory.h"

#include "Logging.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define ZYL_FOREIGN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZYL_FOREIGN_ALLOCATOR 1
#endif

#if defined(__GLIBC__) && !defined(ZYL_FOREIGN_ALLOCATOR)
#include <malloc.h>
#define ZYL_GLIBC_HEAP 1
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zyl {

std::size_t reserveHeapInHugePages(std::size_t bytes) {
    // The heap stays as it is; said at the info level of zyl.platform (nothing goes wrong).
    const auto leftAsItIs = [](const char* why) -> std::size_t {
        qCInfo(lcPlatform, "reserveHeapInHugePages: the heap is left as it is: %s", why);
        return 0;
    };
#ifdef ZYL_GLIBC_HEAP
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    // glibc's own ceiling for the threshold on 64-bit systems (half its largest thread heap).
    constexpr int mappingThreshold = 32 << 20;
    if (bytes < hugePage || bytes > std::size_t(std::numeric_limits<int>::max()))
        return leftAsItIs("the size asked for is below one huge page or too large");
    // A kernel without transparent huge pages: the allocator is left as it is.
    if (access("/sys/kernel/mm/transparent_hugepage/enabled", F_OK) != 0)
        return leftAsItIs("the kernel has no transparent huge pages");
    if (mallopt(M_MMAP_THRESHOLD, mappingThreshold) != 1) return leftAsItIs("the C library refused the threshold");
    mallopt(M_TOP_PAD, int(bytes));
    // What is still free at the heap's end (its top) is where the next allocations go: advised
    // too, from the huge page it begins in (what lies before it there is in use and only
    // gains), or the next one when the heap begins inside that page.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (before == std::uintptr_t(-1)) return leftAsItIs("the heap's end is unknown");
    const std::uintptr_t topStart = before - std::min<std::uintptr_t>(mallinfo2().keepcost, before);
    // An allocation below the threshold makes the heap grow past it by the pad; freed, at least
    // the pad stays (a trim keeps it). (Called through volatile pointers: a compiler may drop
    // an allocation that is only freed.)
    static void* (*volatile const allocate)(std::size_t) = std::malloc;
    static void (*volatile const release)(void*) = std::free;
    release(allocate(std::min<std::size_t>(bytes, mappingThreshold - hugePage)));
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t high = after & ~(hugePage - 1);
    if (after == std::uintptr_t(-1) || high <= before) return leftAsItIs("the heap did not grow in place");
    std::uintptr_t low = topStart & ~(hugePage - 1);
    if (madvise(reinterpret_cast<void*>(low), high - low, MADV_HUGEPAGE) != 0) {
        low = (topStart + hugePage - 1) & ~(hugePage - 1);
        if (high <= low || madvise(reinterpret_cast<void*>(low), high - low, MADV_HUGEPAGE) != 0)
            return leftAsItIs("the kernel refused the advice");
        // The heap is young: its start and its free end lie in the same 2 MB, which can never
        // be one huge page, so the next allocations (up to 2 MB of them: at the program's start
        // 400 to 450 page faults, 5 ms of the main thread on a virtual machine) would land in
        // 4 KB pages. A block up to the first advised page is taken from the free end and kept
        // for the process: the allocations after it come from huge pages. Its pages are never
        // written (its header lies in a page in use already), so it costs address space only.
        // Served from elsewhere (a freed block of that size), it is given back: nothing gained.
        const std::uintptr_t gap = low - topStart;
        if (gap >= 64) {
            void* filler = allocate(gap - sizeof(std::size_t));
            const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
            if (filler && end - std::min<std::uintptr_t>(mallinfo2().keepcost, end) != low) release(filler);
        }
    }
    return std::size_t(high - low);
#else
    (void)bytes;
    return leftAsItIs("another allocator (the sanitizers' or another C library's)");
#endif
}

namespace {

#if defined(__linux__)
// The huge pages wholly inside [begin, begin + bytes): [low, high), empty when there is none.
std::pair<std::uintptr_t, std::uintptr_t> wholeHugePages(const void* begin, std::size_t bytes) {
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t low = (from + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t high = (from + bytes) & ~(hugePage - 1);
    return {low, std::max(low, high)};
}
#endif

}  // namespace

std::size_t adviseHugePages(void* begin, std::size_t bytes) {
#if defined(__linux__)
    const auto [low, high] = wholeHugePages(begin, bytes);
    if (high == low || access("/sys/kernel/mm/transparent_hugepage/enabled", F_OK) != 0) return 0;
    return madvise(reinterpret_cast<void*>(low), high - low, MADV_HUGEPAGE) == 0 ? std::size_t(high - low) : 0;
#else
    (void)begin;
    (void)bytes;
    return 0;
#endif
}

std::size_t releasePages(void* begin, std::size_t bytes) {
#if defined(__linux__)
    const auto [low, high] = wholeHugePages(begin, bytes);
    if (high == low || madvise(reinterpret_cast<void*>(low), high - low, MADV_DONTNEED) != 0) return 0;
    return std::size_t(high - reinterpret_cast<std::uintptr_t>(begin));
#else
    (void)begin;
    (void)bytes;
    return 0;
#endif
}

bool releaseFreedHeap() {
#ifdef ZYL_GLIBC_HEAP
    return malloc_trim(0) == 1;
#else
    return false;
#endif
}

}  // namespace zyl
