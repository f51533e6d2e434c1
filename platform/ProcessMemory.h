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
// A young heap (its start and its free end within the same 2 MB, which no huge page can back)
// also keeps one block from its free end up to the first advised page, allocated and never
// written, so that the allocations after it come from huge pages: address space only.
std::size_t reserveHeapInHugePages(std::size_t bytes);

// Hands the heap's free pages back to the system (glibc's malloc_trim): after a large piece of
// work whose temporaries (a reply's text and parsed document, tens of megabytes) were freed in
// between the allocations it keeps, those pages stay counted in the program's memory until the
// heap's end is free, which it rarely is. Returns whether anything was given back; false (and
// nothing done) with another allocator.
bool releaseFreedHeap();

// The huge pages (2 MB) wholly inside [begin, begin + bytes) of a buffer the caller owns (its own
// mapping or not): what these two do to the rest of the range or of the mapping is nothing.
//
// adviseHugePages: asks the kernel to back them with huge pages when they are first written. A
// large buffer written once from its start (a reply of hundreds of megabytes) then costs one page
// fault per 2 MB instead of one per 4 KB, which on a virtual machine is most of the cost of its
// first writing. Nothing is touched. Returns the bytes so advised; 0 where the kernel offers no
// such thing (nothing changed then).
std::size_t adviseHugePages(void* begin, std::size_t bytes);
// releasePages: gives them back to the system at once; they read as zeros afterwards. For the
// owner of a large buffer who will not read that part of it again (a reply whose rows the grid
// holds now): the program's memory shrinks while the buffer is still allocated. Returns the
// bytes from `begin` to the end of what was given back (0: nothing), so that a caller releasing
// a buffer piece by piece from its start goes on from there.
std::size_t releasePages(void* begin, std::size_t bytes);

}  // namespace zyl
