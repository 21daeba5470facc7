// The load against the floor, the folder merge on its own, and the file
// operations the load makes per archive. Besides Google Benchmark's own
// output it prints "RESULT key value" lines, medians over the repetitions,
// which scripts/bench gathers into its table.
#include "BenchSupport.h"
#include "Collector.h"
#include "Median.h"

#include "fixtures/Fixtures.h"
#include "mountlist/GameFolder.h"
#include "mountlist/Load.h"
#include "mountlist/MountList.h"
#include "mountlist/PosixFileSystem.h"
#include "mountlist/testing/CountingFileSystem.h"
#include "mountlist/testing/LoadMountList.h"
#include "mountlist/testing/PodArchives.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using bench::Collector;
using bench::Median;
using bench::Sizes;

// Whatever repetitions the command line asks for: one slow repetition in
// five moves a median of five, and the merge's figures are ratios of two.
constexpr int MergeRepetitions = 15;

void Floor(benchmark::State& state, std::size_t archives)
{
    fixtures::CurrentFolder inside(bench::gameFolderFor(archives));
    bench::runFloor(); // warms the page cache and the dentry cache
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::runFloor());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * archives));
}

void Load(benchmark::State& state, std::size_t archives)
{
    fixtures::CurrentFolder inside(bench::gameFolderFor(archives));
    mountlist::PosixFileSystem fs;
    bench::runFloor();
    for (auto _ : state) {
        auto list = mountlist::testing::loadMountList(fs);
        benchmark::DoNotOptimize(list.Entries.data());
        state.PauseTiming();
        list = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * archives));
}

// The folder merge on its own: BuildMountList on a listing already taken,
// sorted and indexed, as the platform's listing hands it over.
void Merge(benchmark::State& state, std::size_t archives)
{
    const bench::MergeInput input = bench::makeMergeInput(archives);
    bench::ListingOnlyFileSystem fs;
    for (auto _ : state) {
        state.PauseTiming();
        {
            fs.listing = input.listing;
            mountlist::GameFolder folder(fs);
            mountlist::testing::podArchiveCount(folder); // lists and sorts
            std::vector<std::string> names = input.names;
            state.ResumeTiming();
            auto list = mountlist::BuildMountList(folder, std::move(names), input.count);
            benchmark::DoNotOptimize(list.Entries.data());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * archives));
}

double threadCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One merge of a listing already taken, starting with its data in memory
// and none in the caches, as for a folder too large for them; its CPU time
// in milliseconds.
class MergeFromMemory {
public:
    explicit MergeFromMemory(std::size_t archives)
        : m_input(bench::makeMergeInput(archives))
    {
        m_fs.listing = m_input.listing;
        mountlist::testing::podArchiveCount(m_folder); // lists, sorts and indexes, once: the merge only reads them
    }

    double run()
    {
        std::vector<std::string> names = m_input.names;
        bench::evictCaches();
        const double start = threadCpuMs();
        auto list = mountlist::BuildMountList(m_folder, std::move(names), m_input.count);
        benchmark::DoNotOptimize(list.Entries.data());
        return threadCpuMs() - start;
    }

private:
    bench::MergeInput m_input;
    bench::ListingOnlyFileSystem m_fs;
    mountlist::GameFolder m_folder { m_fs };
};

// The merge's growth from 100,000 to 1,000,000 archives, both past the
// caches: at 10,000 its data fit the processor's caches and at 100,000
// (15 MB) they still may, so the growth from 10,000 measures where the data
// sit as much as the code. This machine shares its processor with other
// guests, and a stretch of their work slows a run by a fifth or more for
// seconds at a time; so each run at 1,000,000 is paired with runs at
// 100,000 just before and after it, and the growth is the median of the
// pairs' ratios, which such a stretch moves only when it falls inside a pair.
void printMergeGrowthFromMemory()
{
    constexpr int Pairs = 41;
    constexpr int SmallRuns = 3; // each side of the large run
    MergeFromMemory small(100000);
    MergeFromMemory large(1000000);
    small.run(); // the allocator's heap grown to both sizes before timing
    large.run();
    std::vector<double> smallMs;
    std::vector<double> largeMs;
    std::vector<double> ratios;
    for (int pair = 0; pair < Pairs; ++pair) {
        std::vector<double> around;
        for (int i = 0; i < SmallRuns; ++i)
            around.push_back(small.run());
        const double largeRun = large.run();
        for (int i = 0; i < SmallRuns; ++i)
            around.push_back(small.run());
        const double smallRun = Median(around);
        smallMs.insert(smallMs.end(), around.begin(), around.end());
        largeMs.push_back(largeRun);
        ratios.push_back(largeRun / smallRun);
    }
    std::printf("merge from memory: %d pairs, growth %.3f (pairs from %.3f to %.3f)\n", Pairs, Median(ratios),
        *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    std::printf("RESULT merge_memory_cpu_ms_100000 %.3f\n", Median(smallMs));
    std::printf("RESULT merge_memory_cpu_ms_1000000 %.3f\n", Median(largeMs));
    std::printf("RESULT merge_cpu_growth_1m %.3f\n", Median(ratios));
}

// Taking the listing: the copy out of the file layer, the case-blind sort
// and the index, without the disk.
void Listing(benchmark::State& state, std::size_t archives)
{
    const bench::MergeInput input = bench::makeMergeInput(archives);
    bench::ListingOnlyFileSystem fs;
    for (auto _ : state) {
        state.PauseTiming();
        {
            fs.listing = input.listing;
            mountlist::GameFolder folder(fs);
            state.ResumeTiming();
            benchmark::DoNotOptimize(mountlist::testing::podArchiveCount(folder));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * archives));
}

// The file operations of one load through the counting layer, per archive
// probed. Each is one system call of the POSIX layer except opening, which
// is open and fstat.
void printOperationCounts(std::size_t archives)
{
    fixtures::CurrentFolder inside(bench::gameFolderFor(archives));
    mountlist::testing::CountingFileSystem fs;
    const auto list = mountlist::testing::loadMountList(fs);
    int listings = 0;
    for (const auto& [path, count] : fs.listings)
        listings += count;
    // Everything opened but pod.ini is an archive being probed.
    const double probed = static_cast<double>(fs.opened.size() - 1);
    std::printf("RESULT entries_%zu %zu\n", archives, list.Entries.size());
    std::printf("RESULT probed_%zu %.0f\n", archives, probed);
    std::printf("RESULT listings_%zu %d\n", archives, listings);
    std::printf("RESULT stats_%zu %d\n", archives, fs.kindQueries);
    std::printf("RESULT opens_per_archive_%zu %.3f\n", archives, (static_cast<double>(fs.opened.size()) - 1) / probed);
    std::printf("RESULT reads_per_archive_%zu %.3f\n", archives, static_cast<double>(fs.reads.size()) / probed);
    std::printf("RESULT closes_per_archive_%zu %.3f\n", archives, (static_cast<double>(fs.closes) - 1) / probed);
}

} // namespace

int main(int argc, char** argv)
{
    // Freed memory stays with the process. Otherwise the blocks of a
    // 100,000-entry load go back to the kernel after every iteration and
    // come back as fresh pages, while those of a 10,000-entry load are
    // reused: the sizes would be timed in two different regimes, and the
    // growth figures would show the kernel's page faults, not the code.
    // No block is mapped on its own either: the list of a 1,000,000-entry
    // merge (72 MB) is above the largest threshold the allocator accepts.
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);

    // Made before anything is timed, so that no benchmark pays for them.
    for (std::size_t n : Sizes)
        bench::gameFolderFor(n);

    for (std::size_t n : Sizes) {
        const std::string size = std::to_string(n);
        // A fixed number of iterations keeps the 100,000 runs to a few seconds.
        const int iterations = n >= 100000 ? 3 : n >= 10000 ? 20 : 200;
        // The whole process's CPU time: the load reads on several threads.
        benchmark::RegisterBenchmark(("floor/" + size).c_str(), Floor, n)->Unit(benchmark::kMillisecond)->Iterations(iterations)->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark(("load/" + size).c_str(), Load, n)->Unit(benchmark::kMillisecond)->Iterations(iterations)->MeasureProcessCPUTime();
        // The merge takes milliseconds and shares the caches and the memory
        // bus with whatever else runs on the host; more iterations and
        // repetitions keep its growth figures steady.
        const int mergeIterations = iterations * 5;
        benchmark::RegisterBenchmark(("merge/" + size).c_str(), Merge, n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(mergeIterations)
            ->Repetitions(MergeRepetitions);
        benchmark::RegisterBenchmark(("listing/" + size).c_str(), Listing, n)->Unit(benchmark::kMillisecond)->Iterations(mergeIterations);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    for (std::size_t n : Sizes) {
        const std::string size = std::to_string(n);
        for (const std::string kind : {"floor", "load", "merge", "listing"}) {
            std::printf("RESULT %s_ms_%zu %.3f\n", kind.c_str(), n, collector.ms(kind + "/" + size));
            std::printf("RESULT %s_cpu_ms_%zu %.3f\n", kind.c_str(), n, collector.ms("cpu:" + kind + "/" + size));
        }
        std::printf("RESULT load_floor_ratio_%zu %.3f\n", n, ratio(collector.ms("load/" + size), collector.ms("floor/" + size)));
        std::printf("RESULT load_floor_cpu_ratio_%zu %.3f\n", n,
            ratio(collector.ms("cpu:load/" + size), collector.ms("cpu:floor/" + size)));
    }
    for (const std::string kind : {"merge", "listing"}) {
        std::printf("RESULT %s_growth %.3f\n", kind.c_str(), ratio(collector.ms(kind + "/100000"), collector.ms(kind + "/10000")));
        std::printf("RESULT %s_cpu_growth %.3f\n", kind.c_str(),
            ratio(collector.ms("cpu:" + kind + "/100000"), collector.ms("cpu:" + kind + "/10000")));
    }
    // Only when the merge is asked for, so that a filter for other
    // benchmarks does not wait for it.
    const std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "all" || std::regex_search("merge/1000000", std::regex(filter)))
        printMergeGrowthFromMemory();
    for (std::size_t n : Sizes)
        printOperationCounts(n);
    return 0;
}
