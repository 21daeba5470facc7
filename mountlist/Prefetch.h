#pragma once

// The one compiler builtin the core uses. Where the compiler has it (GCC
// and Clang: the Linux build and MinGW-w64), the lookups of a large folder
// overlap their waits on memory; elsewhere they give the same answers, only
// later. `__has_builtin` is tested on its own first, since a compiler
// without it could not read the test of the builtin.
#if defined(__has_builtin)
#if __has_builtin(__builtin_prefetch)
#define MOUNTLIST_HAS_PREFETCH 1
#endif
#endif

namespace mountlist {

// Asks the processor to start fetching the memory at p into its caches, to
// be read soon. A hint that changes no result, and the standard library has
// none: without the builtin it does nothing.
inline void Prefetch(const void* p) noexcept
{
#if defined(MOUNTLIST_HAS_PREFETCH)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

} // namespace mountlist

#undef MOUNTLIST_HAS_PREFETCH
