/*
 * Builds game folders and in-memory inputs for benchmarks, and measures a floor: the bare file
 * reads that a run over a folder of .pod archives needs. The folder functions create a folder
 * under a common root on first request and hand back the existing one afterwards. The floor
 * functions work on the current directory, so the caller must change into the prepared folder
 * first. Serial and parallel floors share the same listing and probing code, which makes their
 * checksums comparable. ListingOnlyFileSystem answers from a prepared listing and refuses file
 * access, keeping the disk out of the measurement.
 */
#include "BenchSupport.h"

#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace fs = std::filesystem;

namespace {

fs::path root()
{
    // An empty variable counts as unset, since an empty root would put the folders in the current
    // directory.
    if (const char* shared = std::getenv("TAMSEL_BENCH_FOLDERS"); shared && *shared)
        return shared;
    // Constructed only when no shared folder is given, then kept for the life of the process so
    // that returned paths share one root.
    static fixtures::TempFolder own;
    return own.path();
}

fs::path makeFolder(const std::string& leaf, const fixtures::GameFolderOptions& options, bool emptyPodList)
{
    const fs::path folder = root() / leaf;
    // pod.ini marks a folder as ready. When it exists the options are ignored, so changed options
    // need a different leaf name or a cleared root.
    if (fs::exists(folder / "pod.ini"))
        return folder;
    fs::create_directories(folder);
    fixtures::makeGameFolder(folder, options);
    // Must follow makeGameFolder: the archives stay on disk, while "wb" truncates pod.ini and
    // leaves a list with a count of zero.
    if (emptyPodList) {
        std::FILE* f = std::fopen((folder / "pod.ini").c_str(), "wb");
        if (!f || std::fputs("0\r\n", f) < 0 || std::fclose(f) != 0)
            throw std::runtime_error("cannot write pod.ini");
    }
    return folder;
}

bool isPod(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string_view ext = name.substr(name.size() - 4);
    // Setting bit 0x20 folds ASCII upper case to lower, so "A.POD" matches as well as "a.pod".
    return ext[0] == '.' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'o' && (ext[3] | 0x20) == 'd';
}

std::uint32_t littleEndian(const unsigned char* bytes, int width)
{
    std::uint32_t value = 0;
    // Starts at the highest byte: 34 12 with width 2 gives 0x12, then 0x1234. Width may be at most
    // 4, or high bits are shifted out.
    for (int i = width; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

fixtures::GameFolderOptions optionsFor(std::size_t archives)
{
    fixtures::GameFolderOptions options;
    options.archives = archives;
    options.mountedShare = 0.5;
    options.missing = archives ? 3 : 0;
    options.unreadable = archives ? 2 : 0;
    options.requiredPods = archives != 0;
    return options;
}

} // namespace

fs::path gameFolderFor(std::size_t archives)
{
    return makeFolder("n" + std::to_string(archives), optionsFor(archives), false);
}

fs::path unlistedGameFolderFor(std::size_t archives)
{
    // The "e" prefix keeps these apart from the "n" folders of the same size, which hold a filled
    // list and would otherwise be reused here.
    return makeFolder("e" + std::to_string(archives), optionsFor(archives), true);
}

fs::path tableGameFolderFor(std::size_t rows)
{
    // Seven required pods, then three missing names and two unreadable
    // archives once there is room for them, then track archives.
    const std::size_t extras = rows >= 12 ? 5 : 0;
    // Needs at least 7 rows, because the subtraction is unsigned. 20 rows give 20 - 7 - 5 = 8
    // track archives; 11 rows give 4 and no extras.
    fixtures::GameFolderOptions options = optionsFor(rows - 7 - extras);
    // Set again because optionsFor turns these off for zero archives, as happens at 7 and 12 rows.
    options.requiredPods = true;
    options.missing = extras ? 3 : 0;
    options.unreadable = extras ? 2 : 0;
    return makeFolder("t" + std::to_string(rows), options, false);
}

namespace {

std::vector<std::string> listPods()
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(".");
    if (!dir)
        throw std::runtime_error("cannot list the folder");
    while (dirent* d = ::readdir(dir)) {
        if (isPod(d->d_name))
            names.emplace_back(d->d_name);
    }
    ::closedir(dir);
    return names;
}

// open, fstat, the three reads, close; a byte of the text for the checksum.
std::uint64_t probe(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + name);
    struct stat st;
    ::fstat(fd, &st);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    unsigned char buffer[91];
    std::uint64_t checksum = 0;
    if (size >= 2 && ::pread(fd, buffer, 2, 0) == 2) {
        // The count sets the position of the next read: a count of 3 gives 40 * 5 = 200, so the
        // file needs at least 204 bytes. Computing in 64 bits keeps the bounds checks from
        // wrapping.
        const std::uint64_t field = 40 * (std::uint64_t { littleEndian(buffer, 2) } + 2);
        if (field + 4 <= size && ::pread(fd, buffer, 4, static_cast<off_t>(field)) == 4) {
            const std::uint64_t text = littleEndian(buffer, 4);
            // An archive that is too short or gives a short read is not an error; it simply adds 0
            // to the checksum.
            if (text + 200 < size && ::pread(fd, buffer, 91, static_cast<off_t>(text)) == 91)
                checksum = buffer[20];
        }
    }
    ::close(fd);
    return checksum;
}

} // namespace

FloorResult runFloor()
{
    const std::vector<std::string> names = listPods();
    FloorResult result;
    for (const auto& name : names) {
        // Summing makes the result independent of directory order, and of thread order in the
        // parallel variant.
        result.checksum += probe(name);
        ++result.archives;
    }
    return result;
}

FloorResult runParallelFloor(unsigned threads)
{
    const std::vector<std::string> names = listPods();
    std::atomic<std::size_t> next {0};
    std::atomic<std::uint64_t> checksum {0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto work = [&] {
        std::uint64_t sum = 0;
        try {
            // The atomic increment hands each index to one thread, so slow files do not hold up a
            // fixed share of the work.
            for (std::size_t i; (i = next++) < names.size();)
                sum += probe(names[i]);
        } catch (...) {
            // An exception leaving a thread function would terminate the process, so it is stored
            // for the caller. If several threads fail, the last one stored wins.
            std::lock_guard lock(failureMutex);
            failure = std::current_exception();
            // Moves the counter to the end so the other threads stop after their current file.
            next = names.size();
        }
        checksum += sum;
    };
    std::vector<std::thread> others;
    // Starts at 1 because the calling thread also works: 4 threads means 3 extra, and 0 or 1 runs
    // everything on the caller.
    for (unsigned k = 1; k < threads; ++k)
        others.emplace_back(work);
    work();
    for (auto& thread : others)
        thread.join();
    // Read without the lock, which is fine only after all joins.
    if (failure)
        std::rethrow_exception(failure);
    return {names.size(), checksum};
}

mountlist::FolderListing ListingOnlyFileSystem::listFolder(const std::string& path)
{
    if (path != ".")
        return {{}, mountlist::IoCode::FileNotFound};
    // Moves the listing out to keep a copy out of the timing, so it must be filled again before
    // another call.
    return {std::move(listing)};
}

mountlist::EntryKind ListingOnlyFileSystem::kindOf(const std::string&)
{
    return mountlist::EntryKind::Missing;
}

std::unique_ptr<mountlist::InputFile> ListingOnlyFileSystem::openForReading(const std::string&, mountlist::Sharing)
{
    throw mountlist::IoError(mountlist::IoCode::FileNotFound);
}

std::string ListingOnlyFileSystem::finalPath(const std::string& path)
{
    return path;
}

mountlist::FileFacts ListingOnlyFileSystem::inspect(const std::string&)
{
    return {};
}

std::unique_ptr<mountlist::OutputFile> ListingOnlyFileSystem::createNew(const std::string&)
{
    throw mountlist::IoError(mountlist::IoCode::AccessDenied);
}

std::unique_ptr<mountlist::OutputFile> ListingOnlyFileSystem::openForOverwrite(const std::string&)
{
    throw mountlist::IoError(mountlist::IoCode::AccessDenied);
}

void ListingOnlyFileSystem::renameOver(const std::string&, const std::string&)
{
    throw mountlist::IoError(mountlist::IoCode::AccessDenied);
}

void ListingOnlyFileSystem::remove(const std::string&)
{
    throw mountlist::IoError(mountlist::IoCode::AccessDenied);
}

std::unique_ptr<mountlist::FolderHandle> ListingOnlyFileSystem::openFolder(const std::string&)
{
    throw mountlist::IoError(mountlist::IoCode::AccessDenied);
}

void evictCaches()
{
    static std::vector<std::uint64_t> buffer = [] {
        const long lastCache = ::sysconf(_SC_LEVEL3_CACHE_SIZE);
        // Four times the last-level cache, or 4 * 64 MiB = 256 MiB when the size is reported as
        // zero or unknown.
        const std::size_t bytes = 4 * static_cast<std::size_t>(lastCache > 0 ? lastCache : 64L << 20);
        return std::vector<std::uint64_t>(bytes / sizeof(std::uint64_t), 1);
    }();
    std::uint64_t sum = 0;
    // Touches one word per 64 bytes, that is every eighth element, enough to pull in a whole line
    // of that size. The write also leaves the line modified.
    for (std::size_t i = 0; i < buffer.size(); i += 64 / sizeof(std::uint64_t)) {
        sum += buffer[i];
        buffer[i] = sum;
    }
    // Kept, so that the reads are not optimised away.
    static volatile std::uint64_t kept;
    kept = sum;
}

MergeInput makeMergeInput(std::size_t archives)
{
    MergeInput input;
    // The fixed seed repeats the same choices on every run, so timings compare like with like.
    std::mt19937 random(7);
    auto add = [&](std::string name, bool named) {
        // Copies the name before the listing entry below moves from it.
        if (named)
            input.names.push_back(name);
        input.listing.push_back({std::move(name), mountlist::EntryKind::RegularFile, false});
    };
    for (const char* name : {"music.pod", "sound.pod", "ui.pod", "cockpit.pod", "truck.pod", "truck2.pod", "startup.pod"})
        add(name, true);
    for (std::size_t i = 0; i < archives; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "track%06zu.pod", i + 1);
        add(name, random() % 2 == 0);
    }
    // These are named but never listed, the case of a missing archive. With zero archives the
    // result has 7 + 3 = 10 names and 7 + 1 = 8 listing entries.
    for (int i = 1; i <= 3; ++i)
        input.names.push_back("lost0" + std::to_string(i) + ".pod");
    input.listing.push_back({"pod.ini", mountlist::EntryKind::RegularFile, false});
    // Only the listing is shuffled, so the merge cannot rely on it matching the order of the
    // names.
    std::shuffle(input.listing.begin(), input.listing.end(), random);
    input.count = static_cast<std::int32_t>(input.names.size());
    return input;
}

} // namespace bench
