// The load of Tamsel2.exe (the same core and Win32 file layer) against the
// floor of the same work in plain Win32 calls, one archive at a time and
// several at once, in one process, repetitions interleaved in a shuffled
// order. Made for Wine, where opening a file costs a round trip to the
// Wine server, and for Windows itself, where filter drivers and virus
// scanners make it dearer still.
//
//   tamsel_bench_load_windows FOLDER REPETITIONS
//
// The floor that reads several archives at once reads as many as the load.
// Prints "RESULT key value" lines: the medians of the wall times in ms.
#include "mountlist/FileSystem.h"
#include "mountlist/Load.h"
#include "mountlist/Win32FileSystem.h"
#include "mountlist/testing/LoadMountList.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../Median.h"
#include "Clock.h"

namespace {

// Keeps the reads from being optimised away.
volatile std::uint64_t g_sink = 0;

std::vector<std::wstring> listPods()
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileExW(L"*.pod", FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
        FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(data.cFileName);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

bool readAt(HANDLE file, std::uint64_t offset, unsigned char* into, DWORD size)
{
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    return ::ReadFile(file, into, size, &n, &at) && n == size;
}

std::uint32_t littleEndian(const unsigned char* bytes, int width)
{
    std::uint32_t value = 0;
    for (int i = width; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

// The probe's system calls: open, size, the three reads, close.
std::uint64_t probe(const std::wstring& name)
{
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open %ls\n", name.c_str());
        std::exit(1);
    }
    LARGE_INTEGER size {};
    ::GetFileSizeEx(file, &size);
    const auto bytes = static_cast<std::uint64_t>(size.QuadPart);
    unsigned char buffer[91];
    std::uint64_t checksum = 0;
    if (bytes >= 2 && readAt(file, 0, buffer, 2)) {
        const std::uint64_t field = 40 * (std::uint64_t { littleEndian(buffer, 2) } + 2);
        if (field + 4 <= bytes && readAt(file, field, buffer, 4)) {
            const std::uint64_t text = littleEndian(buffer, 4);
            if (text + 200 < bytes && readAt(file, text, buffer, 91))
                checksum = buffer[20];
        }
    }
    ::CloseHandle(file);
    return checksum;
}

std::size_t runFloor(unsigned threads)
{
    const std::vector<std::wstring> names = listPods();
    std::atomic<std::size_t> next {0};
    std::atomic<std::uint64_t> checksum {0};
    auto work = [&] {
        std::uint64_t sum = 0;
        for (std::size_t i; (i = next++) < names.size();)
            sum += probe(names[i]);
        checksum += sum;
    };
    std::vector<std::thread> others;
    for (unsigned k = 1; k < threads; ++k)
        others.emplace_back(work);
    work();
    for (auto& thread : others)
        thread.join();
    g_sink = checksum;
    return names.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tamsel_bench_load_windows FOLDER REPETITIONS\n");
        return 2;
    }
    if (!::SetCurrentDirectoryA(argv[1])) {
        std::fprintf(stderr, "cannot enter %s\n", argv[1]);
        return 1;
    }
    const int repetitions = std::max(1, std::atoi(argv[2]));
    mountlist::Win32FileSystem fileSystem;
    const unsigned threads = fileSystem.readsInFlight();
    std::size_t entries = 0;
    std::size_t archives = runFloor(1); // warms the caches
    struct Kind {
        const char* key;
        std::function<void()> run;
        std::vector<double> ms;
    };
    std::vector<Kind> kinds = {
        {"load_ms", [&] { entries = mountlist::testing::loadMountList(fileSystem).Entries.size(); }, {}},
        {"floor_ms", [&] { archives = runFloor(1); }, {}},
        {"floor_parallel_ms", [&] { archives = runFloor(threads); }, {}},
    };
    std::mt19937 random(7);
    std::vector<std::size_t> order = {0, 1, 2};
    for (int r = 0; r < repetitions; ++r) {
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t k : order) {
            const double start = nowMs();
            kinds[k].run();
            kinds[k].ms.push_back(nowMs() - start);
        }
    }
    for (const Kind& kind : kinds)
        std::printf("RESULT %s %.3f\n", kind.key, bench::Median(kind.ms));
    std::printf("RESULT entries %zu\n", entries);
    std::printf("RESULT archives %zu\n", archives);
    std::printf("RESULT reads_in_flight %u\n", fileSystem.readsInFlight());
    std::printf("RESULT floor_threads %u\n", threads);
    return 0;
}
