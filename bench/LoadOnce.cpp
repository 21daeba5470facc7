// One load, one floor or nothing, in the given game folder, in a process of
// its own: strace counts its system calls, and its peak resident size and
// peak heap, set against a run on the empty game, give the memory an entry
// costs; run right after the page cache was dropped, its time is the cold
// figure. load:N and floor:N read N archives at once; load alone reads as
// many as the program does.
//
//   tamsel_bench_once load|load:N|floor|floor:N|none FOLDER
//
// Prints "RESULT key value" lines, "ms" the wall time of the work itself.
#include "BenchSupport.h"

#include "mountlist/Load.h"
#include "mountlist/PosixFileSystem.h"
#include "mountlist/testing/LoadMountList.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Live and peak bytes on the heap, as the allocator sizes the blocks, so
// that the rounding of small strings is counted too.
std::size_t g_live = 0;
std::size_t g_peak = 0;

void* allocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    g_live += ::malloc_usable_size(p);
    if (g_live > g_peak)
        g_peak = g_live;
    return p;
}

void release(void* p) noexcept
{
    if (!p)
        return;
    g_live -= ::malloc_usable_size(p);
    std::free(p);
}

// The native file layer with another number of archives in flight, to set
// the load against itself.
class ReadsInFlight final : public mountlist::PosixFileSystem {
public:
    explicit ReadsInFlight(unsigned count)
        : m_count(count)
    {
    }
    unsigned readsInFlight() const override { return m_count; }

private:
    unsigned m_count;
};

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tamsel_bench_once load|floor|none FOLDER\n");
        return 2;
    }
    const std::string_view mode = argv[1];
    if (::chdir(argv[2]) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    const std::size_t baseline = g_peak;
    std::size_t entries = 0;
    const auto start = std::chrono::steady_clock::now();
    if (mode == "load" || mode.starts_with("load:")) {
        ReadsInFlight fs(mode == "load" ? mountlist::DiskReadsInFlight : static_cast<unsigned>(std::atoi(argv[1] + 5)));
        const auto list = mountlist::testing::loadMountList(fs);
        entries = list.Entries.size();
        std::printf("RESULT reads_in_flight %u\n", fs.readsInFlight());
        std::printf("RESULT ms %.3f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        std::printf("RESULT heap_kept %zu\n", g_live);
    } else if (mode == "floor") {
        entries = bench::runFloor().archives;
    } else if (mode.starts_with("floor:")) {
        entries = bench::runParallelFloor(static_cast<unsigned>(std::atoi(argv[1] + 6))).archives;
    } else if (mode != "none") {
        std::fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 2;
    }
    if (!mode.starts_with("load"))
        std::printf("RESULT ms %.3f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("RESULT entries %zu\n", entries);
    std::printf("RESULT heap_peak %zu\n", g_peak - baseline);
    std::printf("RESULT maxrss_kb %ld\n", usage.ru_maxrss);
    return 0;
}
