// The load against the floor, the folder merge on its own, and the file
// operations the load makes per archive. Besides Google Benchmark's own
// output it prints "RESULT key value" lines, medians over the repetitions,
// which scripts/bench gathers into its table.
#include "BenchSupport.h"
#include "Collector.h"

#include "fixtures/Fixtures.h"
#include "mountlist/GameFolder.h"
#include "mountlist/Load.h"
#include "mountlist/MountList.h"
#include "mountlist/PosixFileSystem.h"
#include "mountlist/testing/CountingFileSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::Collector;
using bench::Sizes;

void Floor(benchmark::State& state, std::size_t archives)
{
    fixtures::CurrentFolder inside(bench::GameFolderFor(archives));
    bench::RunFloor(); // warms the page cache and the dentry cache
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::RunFloor());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * archives));
}

void Load(benchmark::State& state, std::size_t archives)
{
    fixtures::CurrentFolder inside(bench::GameFolderFor(archives));
    mountlist::PosixFileSystem fs;
    bench::RunFloor();
    for (auto _ : state) {
        auto list = mountlist::LoadMountList(fs);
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
    const bench::MergeInput input = bench::MakeMergeInput(archives);
    bench::ListingOnlyFileSystem fs;
    for (auto _ : state) {
        state.PauseTiming();
        {
            fs.listing = input.listing;
            mountlist::GameFolder folder(fs);
            folder.podArchiveCount(); // lists and sorts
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

// The same with the caches emptied before each run, as they are for a
// folder too large for them: growth between two such sizes is the code's.
void MergeFromMemory(benchmark::State& state, std::size_t archives)
{
    const bench::MergeInput input = bench::MakeMergeInput(archives);
    bench::ListingOnlyFileSystem fs;
    for (auto _ : state) {
        state.PauseTiming();
        {
            fs.listing = input.listing;
            mountlist::GameFolder folder(fs);
            folder.podArchiveCount(); // lists and sorts
            std::vector<std::string> names = input.names;
            bench::EvictCaches();
            state.ResumeTiming();
            auto list = mountlist::BuildMountList(folder, std::move(names), input.count);
            benchmark::DoNotOptimize(list.Entries.data());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * archives));
}

// Taking the listing: the copy out of the file layer, the case-blind sort
// and the index, without the disk.
void Listing(benchmark::State& state, std::size_t archives)
{
    const bench::MergeInput input = bench::MakeMergeInput(archives);
    bench::ListingOnlyFileSystem fs;
    for (auto _ : state) {
        state.PauseTiming();
        {
            fs.listing = input.listing;
            mountlist::GameFolder folder(fs);
            state.ResumeTiming();
            benchmark::DoNotOptimize(folder.podArchiveCount());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * archives));
}

// The file operations of one load through the counting layer, per archive
// probed. Each is one system call of the POSIX layer except opening, which
// is open and fstat.
void PrintOperationCounts(std::size_t archives)
{
    fixtures::CurrentFolder inside(bench::GameFolderFor(archives));
    mountlist::testing::CountingFileSystem fs;
    const auto list = mountlist::LoadMountList(fs);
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
        bench::GameFolderFor(n);

    for (std::size_t n : Sizes) {
        const std::string size = std::to_string(n);
        // A fixed number of iterations keeps the 100,000 runs to a few seconds.
        const int iterations = n >= 100000 ? 3 : n >= 10000 ? 20 : 200;
        // The whole process's CPU time: the load reads on several threads.
        benchmark::RegisterBenchmark(("floor/" + size).c_str(), Floor, n)->Unit(benchmark::kMillisecond)->Iterations(iterations)->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark(("load/" + size).c_str(), Load, n)->Unit(benchmark::kMillisecond)->Iterations(iterations)->MeasureProcessCPUTime();
        // The merge takes milliseconds and shares the caches with whatever
        // else runs; more iterations keep its growth figure steady.
        const int mergeIterations = iterations * 5;
        benchmark::RegisterBenchmark(("merge/" + size).c_str(), Merge, n)->Unit(benchmark::kMillisecond)->Iterations(mergeIterations);
        benchmark::RegisterBenchmark(("listing/" + size).c_str(), Listing, n)->Unit(benchmark::kMillisecond)->Iterations(mergeIterations);
    }

    // The merge alone at 100,000 and 1,000,000 archives, each run starting
    // with its data in memory and none in the caches: at 10,000 its data fit
    // the processor's caches and at 100,000 (15 MB) they still may, so the
    // growth from 10,000 measures where the data sit as much as the code.
    for (std::size_t n : {std::size_t { 100000 }, std::size_t { 1000000 }}) {
        benchmark::RegisterBenchmark(("merge from memory/" + std::to_string(n)).c_str(), MergeFromMemory, n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(n >= 1000000 ? 5 : 15);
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
    for (const std::string size : {"100000", "1000000"}) {
        std::printf("RESULT merge_memory_ms_%s %.3f\n", size.c_str(), collector.ms("merge from memory/" + size));
        std::printf("RESULT merge_memory_cpu_ms_%s %.3f\n", size.c_str(), collector.ms("cpu:merge from memory/" + size));
    }
    std::printf("RESULT merge_growth_1m %.3f\n",
        ratio(collector.ms("merge from memory/1000000"), collector.ms("merge from memory/100000")));
    std::printf("RESULT merge_cpu_growth_1m %.3f\n",
        ratio(collector.ms("cpu:merge from memory/1000000"), collector.ms("cpu:merge from memory/100000")));
    for (std::size_t n : Sizes)
        PrintOperationCounts(n);
    return 0;
}
