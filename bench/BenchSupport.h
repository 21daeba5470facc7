#pragma once

#include "mountlist/FileSystem.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The archive counts every benchmark runs at.
inline constexpr std::array<std::size_t, 3> Sizes = {1000, 10000, 100000};

// A synthetic game folder with this many track archives: half of them named
// in pod.ini, three names missing, two unreadable archives and the seven
// required pods. Zero archives gives the empty game: a pod.ini with the
// count 0 and nothing else, the baseline that memory is measured against.
//
// The folders live under $TAMSEL_BENCH_FOLDERS when it is set, so that
// scripts/bench makes them once for all its programs; otherwise under a
// temporary folder removed at exit. A folder already there is reused.
std::filesystem::path gameFolderFor(std::size_t archives);

// The same, but with an empty pod.ini (the count 0): every archive is
// appended from the folder listing.
std::filesystem::path unlistedGameFolderFor(std::size_t archives);

// A game folder whose mount list has exactly this many entries (at least
// 7: the required pods), for the table figures.
std::filesystem::path tableGameFolderFor(std::size_t rows);

struct FloorResult {
    std::size_t archives = 0;
    std::uint64_t checksum = 0; // keeps the reads from being optimised away
};

// The least any load of the current folder has to do, in plain system
// calls: list the folder, and for every *.pod in it open it, take its size,
// read the record count, the position field and the 91 text bytes, and close
// it. No sorting, no lookups, no strings kept beyond the listing.
FloorResult runFloor();

// The same reads with `threads` archives in flight, each thread taking the
// next archive of the listing as it finishes one: the floor of a load that
// reads several archives at once.
FloorResult runParallelFloor(unsigned threads);

// A file layer that only hands out a prepared folder listing: names are found
// through the listing alone and no file can be opened, so the folder merge
// can be timed without the disk. Not the tests' MemoryFileSystem: the listing
// must come in the shuffled order a hashed folder gives, and be handed over
// without the copy a layer holding files would make inside the timed part.
class ListingOnlyFileSystem final : public mountlist::FileSystem {
public:
    std::vector<mountlist::FolderEntry> listing;

    mountlist::FolderListing listFolder(const std::string& path) override;
    mountlist::EntryKind kindOf(const std::string& path) override;
    std::unique_ptr<mountlist::InputFile> openForReading(const std::string& path, mountlist::Sharing) override;

    // Nothing is ever written: the benchmarks time the load alone.
    std::string finalPath(const std::string& path) override;
    mountlist::FileFacts inspect(const std::string& path) override;
    std::unique_ptr<mountlist::OutputFile> createNew(const std::string& path) override;
    std::unique_ptr<mountlist::OutputFile> openForOverwrite(const std::string& path) override;
    void renameOver(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    std::unique_ptr<mountlist::FolderHandle> openFolder(const std::string& path) override;
};

// Pushes every byte a benchmark touched out of the processor's caches and
// its address translations out of the TLB, by reading and writing a buffer
// four times the size of the last-level cache. On a machine whose last
// cache holds a 100,000-entry merge whole, this puts that size past the
// caches as 1,000,000 is; and on a shared machine it keeps what other
// guests left in the shared cache from deciding how much of the input is
// still there.
void evictCaches();

// Names as the synthetic game folder spells them, listed in a shuffled order
// as a hashed directory returns them, and the half of them pod.ini names.
struct MergeInput {
    std::vector<mountlist::FolderEntry> listing;
    std::vector<std::string> names;
    std::int32_t count = 0;
};
MergeInput makeMergeInput(std::size_t archives);

} // namespace bench
