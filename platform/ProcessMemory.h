#pragma once
// Tuning of the process's heap for a start-up that paints large windows.

#include <cstddef>

namespace zyl {

// Grows the main heap by `bytes` at once and asks the kernel to back that part with huge pages
// (2 MB) when it is first written, and lets allocations up to 32 MB come from the heap instead of
// mappings of their own. The start-up's window images (the main window's alone is about 3 MB)
// then land in huge pages: one page fault per 2 MB instead of one per 4 KB, which on a virtual
// machine is most of the cost of the first painting. Nothing is touched here: memory that is
// never written costs nothing.
//
// Call it once, first thing in the process. Returns the number of bytes so advised; 0 where
// the C library or the kernel offers no such thing (another C library, the sanitizers' own
// allocator, a kernel without transparent huge pages, a heap that cannot grow in place), in
// which case nothing else changed that matters. Afterwards the heap grows and is trimmed `bytes` at a time (glibc's "top pad").
std::size_t reserveHeapInHugePages(std::size_t bytes);

// Hands the heap's free pages back to the system (glibc's malloc_trim): after a large piece of
// work whose temporaries (a reply's text and parsed document, tens of megabytes) were freed in
// between the allocations it keeps, those pages stay counted in the program's memory until the
// heap's end is free, which it rarely is. Returns whether anything was given back; false (and
// nothing done) with another allocator.
bool releaseFreedHeap();

}  // namespace zyl
