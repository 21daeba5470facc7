/*
 * Runs file operations on an inner layer while modelling which names and bytes a power cut could
 * leave behind. Operations first pass begin(), which logs them, or throws PowerCut once the power
 * is off. After the inner call succeeds, the model is updated: file contents by index in m_files,
 * names per folder, each with a durable and a latest state. Syncs turn latest into durable, as far
 * as the rules allow. survivors() then combines the possible states, and restore() writes one of
 * them to the inner layer.
 */
#include "PowerCutFileSystem.h"

#include "mountlist/IoError.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

namespace mountlist::testing {

namespace {

// The unit in which old and new content mix: a sector comes back wholly durable or wholly latest,
// so bytes 0 and 511 share their age while 511 and 512 may differ.
constexpr std::uint64_t SectorSize = 512;

// The folder a path lies in, spelt as the save spells it when it opens that
// folder for its sync.
std::string folderKeyOf(const std::string& path)
{
    // "pod.ini" gives ".", "/pod.ini" gives "/" and "saves/pod.ini" gives "saves". Folder::sync()
    // looks up the folder by the path it was opened with, so another spelling would leave these
    // names pending.
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string readWhole(FileSystem& fs, const std::string& path)
{
    auto file = fs.openForReading(path, Sharing::Everyone);
    std::string bytes;
    char buffer[4096];
    while (const std::size_t n = file->read(buffer))
        bytes.append(buffer, n);
    file->close();
    return bytes;
}

// Runs an inner call, and notes in the operation's entry an IoError it throws.
template <class Call>
auto noting(std::vector<std::string>& operations, Call&& call) -> decltype(call())
{
    // Annotates the last entry, so begin() must have logged this operation just before. The
    // rethrow makes the caller skip its update of the model.
    try {
        return call();
    } catch (const IoError& error) {
        operations.back() += ": " + error.message();
        throw;
    }
}

// What one file may hold after the cut, each possibility with its account.
struct Content {
    std::string bytes;
    std::string description;
};

std::string listOf(const std::vector<std::uint64_t>& sectors)
{
    std::string text;
    for (auto s : sectors)
        text += (text.empty() ? "" : ",") + std::to_string(s);
    return "{" + text + "}";
}

} // namespace

class PowerCutFileSystem::Output final : public OutputFile {
public:
    Output(PowerCutFileSystem& owner, std::unique_ptr<OutputFile> inner, int file, std::string path)
        : m_owner(owner)
        , m_inner(std::move(inner))
        , m_file(file)
        , m_path(std::move(path))
    {
    }

    void write(std::string_view bytes) override
    {
        m_owner.begin("write " + std::to_string(bytes.size()) + " bytes to " + m_path);
        noting(m_owner.m_operations, [&] { m_inner->write(bytes); });
        FileState& file = state();
        // Truncating does not move m_position, so a write may start past the end. The gap is
        // filled with zeros here, since replace() throws for a position beyond the string.
        if (file.latest.size() < m_position + bytes.size())
            file.latest.resize(m_position + bytes.size(), '\0');
        file.latest.replace(m_position, bytes.size(), bytes);
        m_position += bytes.size();
        // The cut may leave any size the file had since its last sync: a new file written with 600
        // and then 100 bytes has the sizes 0, 600 and 700.
        file.sizes.insert(file.latest.size());
    }

    void reserve(std::uint64_t size) override
    {
        m_owner.begin("reserve " + std::to_string(size) + " bytes for " + m_path);
        // Reserving leaves the modelled bytes and sizes alone, as it does not count as moving the
        // end of the file.
        noting(m_owner.m_operations, [&] { m_inner->reserve(size); });
    }

    void truncate(std::uint64_t size) override
    {
        m_owner.begin("cut " + m_path + " to " + std::to_string(size) + " bytes");
        noting(m_owner.m_operations, [&] { m_inner->truncate(size); });
        FileState& file = state();
        file.latest.resize(size, '\0');
        // The earlier sizes stay in the set, so the longer file can still come back until the next
        // sync.
        file.sizes.insert(size);
    }

    void sync() override
    {
        m_owner.begin("sync " + m_path);
        noting(m_owner.m_operations, [&] { m_inner->sync(); });
        FileState& file = state();
        // With both states equal and one size left, a cut can no longer change the content. The
        // file's name is a separate matter and may still be lost.
        file.durable = file.latest;
        file.sizes = {file.latest.size()};
    }

    // Owner, group and permissions are not modelled: the tests read bytes.
    void takeAttributesOf(const std::string& original) override
    {
        m_owner.begin("give " + m_path + " the attributes of " + original);
        noting(m_owner.m_operations, [&] { m_inner->takeAttributesOf(original); });
    }

    // Closing a file makes nothing durable on either platform.
    void close() override
    {
        m_owner.begin("close " + m_path);
        noting(m_owner.m_operations, [&] { m_inner->close(); });
    }

private:
    // Looked up by index on each call, which stays valid while m_files grows with other files.
    FileState& state() { return m_owner.m_files[static_cast<std::size_t>(m_file)]; }

    PowerCutFileSystem& m_owner;
    std::unique_ptr<OutputFile> m_inner;
    int m_file;
    std::string m_path;
    std::size_t m_position = 0; // an output file is written from its start
};

class PowerCutFileSystem::Folder final : public FolderHandle {
public:
    Folder(PowerCutFileSystem& owner, std::unique_ptr<FolderHandle> inner, std::string path)
        : m_owner(owner)
        , m_inner(std::move(inner))
        , m_path(std::move(path))
    {
    }

    void sync() override
    {
        m_owner.begin("sync folder " + m_path);
        noting(m_owner.m_operations, [&] { m_inner->sync(); });
        if (m_owner.m_rules.folderSyncKeepsNames)
            m_owner.makeNamesDurable(m_owner.m_folders[m_path]);
    }

private:
    PowerCutFileSystem& m_owner;
    std::unique_ptr<FolderHandle> m_inner;
    std::string m_path;
};

PowerCutFileSystem::PowerCutFileSystem(FileSystem& inner, const DurabilityRules& rules)
    : FileSystemWrapper(inner)
    , m_rules(rules)
{
}

PowerCutFileSystem::~PowerCutFileSystem() = default;

void PowerCutFileSystem::cutAfter(int operations)
{
    // Relative to what is already logged: with 5 entries and an argument of 2, the sixth and
    // seventh operations run and the eighth throws.
    m_cutAfter = static_cast<int>(m_operations.size()) + operations;
}

void PowerCutFileSystem::cut()
{
    m_off = true;
}

void PowerCutFileSystem::begin(std::string operation)
{
    if (!m_off && m_cutAfter && static_cast<int>(m_operations.size()) >= *m_cutAfter)
        m_off = true;
    // Thrown before the entry is added, so the log holds just the operations that were let
    // through. Nothing here switches the power back on, so cleanup tried after the exception is
    // refused too.
    if (m_off)
        throw PowerCut();
    m_operations.push_back(std::move(operation));
}

PowerCutFileSystem::FolderState& PowerCutFileSystem::folderOf(const std::string& path)
{
    return m_folders[folderKeyOf(path)];
}

int PowerCutFileSystem::fileAt(const std::string& path)
{
    FolderState& folder = folderOf(path);
    if (const auto it = folder.latest.find(path); it != folder.latest.end())
        return it->second;
    // A path seen before but absent from latest is missing, removed or renamed away, so the disk
    // is not asked again. Marking even a missing path as known lets survivors() report it as
    // absent.
    if (!folder.known.insert(path).second || inner().kindOf(path) != EntryKind::RegularFile)
        return -1;
    std::string bytes = readWhole(inner(), path);
    const int file = static_cast<int>(m_files.size());
    // A file met for the first time counts as durable in content and name. Callers must therefore
    // ask before they change it, or the new state would pass for the old one.
    m_files.push_back({bytes, bytes, {bytes.size()}});
    folder.latest[path] = file;
    folder.durable[path] = file;
    return file;
}

void PowerCutFileSystem::changeNames(const std::string& path, NameChange change)
{
    FolderState& folder = folderOf(path);
    if (change.removed)
        folder.latest.erase(*change.removed);
    if (change.added) {
        folder.latest[*change.added] = change.file;
        folder.known.insert(*change.added);
    }
    // The order matters, because survivors() replays these changes from the front. The move comes
    // last since the fields are read above.
    folder.pending.push_back(std::move(change));
}

void PowerCutFileSystem::makeNamesDurable(FolderState& folder)
{
    folder.durable = folder.latest;
    folder.pending.clear();
}

FolderListing PowerCutFileSystem::listFolder(const std::string& path)
{
    begin("list " + path);
    // Failure arrives as a code in the listing, which noting() cannot catch, so it is added to the
    // log by hand.
    FolderListing listing = inner().listFolder(path);
    if (listing.error != 0)
        m_operations.back() += ": " + IoError(listing.error).message();
    return listing;
}

std::unique_ptr<InputFile> PowerCutFileSystem::openForReading(const std::string& path, Sharing sharing)
{
    begin("open " + path + " for reading");
    return noting(m_operations, [&] { return inner().openForReading(path, sharing); });
}

std::string PowerCutFileSystem::finalPath(const std::string& path)
{
    begin("find the file behind " + path);
    return noting(m_operations, [&] { return inner().finalPath(path); });
}

FileFacts PowerCutFileSystem::inspect(const std::string& path)
{
    begin("inspect " + path);
    return noting(m_operations, [&] { return inner().inspect(path); });
}

std::unique_ptr<OutputFile> PowerCutFileSystem::createNew(const std::string& path)
{
    begin("create " + path);
    auto file = noting(m_operations, [&] { return inner().createNew(path); });
    const int id = static_cast<int>(m_files.size());
    // Empty in both states, with 0 as its one size. The name is only pending, so after a cut the
    // file may be absent altogether.
    m_files.push_back({{}, {}, {0}});
    changeNames(path, {std::nullopt, path, id});
    return std::make_unique<Output>(*this, std::move(file), id, path);
}

std::unique_ptr<OutputFile> PowerCutFileSystem::openForOverwrite(const std::string& path)
{
    begin("open " + path + " for overwriting");
    const int id = fileAt(path);
    auto file = noting(m_operations, [&] { return inner().openForOverwrite(path); });
    // Checked after the inner open, so a missing file gives the inner layer's own IoError first.
    if (id < 0)
        throw std::logic_error("the power-cut model cannot follow " + path + ": it is no regular file");
    return std::make_unique<Output>(*this, std::move(file), id, path);
}

void PowerCutFileSystem::renameOver(const std::string& from, const std::string& to)
{
    begin("rename " + from + " over " + to);
    // Each change belongs to one folder's pending list, and the lists are cut independently. A
    // move between two folders could not be kept or lost as a whole.
    if (folderKeyOf(from) != folderKeyOf(to))
        throw std::logic_error("the power-cut model renames within one folder only");
    const int id = fileAt(from);
    // Called for its effect: it records the target's old content before the rename replaces it, so
    // that the old file can come back if the rename is lost.
    fileAt(to);
    noting(m_operations, [&] { inner().renameOver(from, to); });
    // Removal and addition form a single change, so no survivor shows half a rename.
    changeNames(from, {from, to, id});
    // Makes all pending names of the folder durable, including earlier creations and removals, not
    // just this rename.
    if (m_rules.renameWritesThrough)
        makeNamesDurable(folderOf(from));
}

void PowerCutFileSystem::remove(const std::string& path)
{
    begin("remove " + path);
    // Records the file while it can still be read, since a lost removal brings it back.
    fileAt(path);
    noting(m_operations, [&] { inner().remove(path); });
    changeNames(path, {path, std::nullopt, -1});
}

std::unique_ptr<FolderHandle> PowerCutFileSystem::openFolder(const std::string& path)
{
    begin("open folder " + path);
    auto folder = noting(m_operations, [&] { return inner().openFolder(path); });
    return std::make_unique<Folder>(*this, std::move(folder), path);
}

namespace {

// Every content a file may come back with: each changed sector durable or
// latest, at every size the file had since its sync. Beyond 8 changed
// sectors only the sectors up to, and from, each one are tried.
std::vector<Content> contentsAfterCut(const std::string& durable, const std::string& latest,
    const std::set<std::uint64_t>& sizes)
{
    if (durable == latest && sizes.size() == 1)
        return {{latest, ""}};
    const std::uint64_t largest = *sizes.rbegin();
    // Beyond the durable content a byte reads as zero, so a grown file whose new sector was lost
    // shows zeros there. Beyond the latest content the durable byte shows: 1000 bytes cut to 600
    // can return at size 1000 with their old tail.
    const auto durableByte = [&](std::uint64_t i) { return i < durable.size() ? durable[i] : '\0'; };
    const auto latestByte = [&](std::uint64_t i) { return i < latest.size() ? latest[i] : durableByte(i); };
    std::vector<std::uint64_t> changed;
    for (std::uint64_t sector = 0; sector * SectorSize < largest; ++sector) {
        const std::uint64_t end = std::min(largest, (sector + 1) * SectorSize);
        for (std::uint64_t i = sector * SectorSize; i < end; ++i) {
            if (durableByte(i) != latestByte(i)) {
                changed.push_back(sector);
                break;
            }
        }
    }
    std::vector<std::vector<bool>> choices; // per changed sector: latest bytes kept
    const std::size_t n = changed.size();
    // Bit s of the mask stands for changed[s]: with changed sectors 0, 2 and 5, mask 5 keeps the
    // latest bytes of 0 and 5. Eight sectors give 256 choices; nine take the other branch, with
    // 20. No changed sector still gives one choice, for files that differ in size alone.
    if (n <= 8) {
        for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
            std::vector<bool> keep(n);
            for (std::size_t s = 0; s < n; ++s)
                keep[s] = (mask >> s) & 1u;
            choices.push_back(keep);
        }
    } else {
        for (std::size_t k = 0; k <= n; ++k) {
            std::vector<bool> head(n, false);
            std::vector<bool> tail(n, false);
            std::fill(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(k), true);
            std::fill(tail.begin() + static_cast<std::ptrdiff_t>(k), tail.end(), true);
            choices.push_back(head);
            choices.push_back(tail);
        }
    }
    std::vector<Content> contents;
    for (const auto& keep : choices) {
        std::vector<std::uint64_t> kept;
        for (std::size_t s = 0; s < n; ++s) {
            if (keep[s])
                kept.push_back(changed[s]);
        }
        for (const std::uint64_t size : sizes) {
            Content content;
            content.bytes.resize(size);
            for (std::uint64_t i = 0; i < size; ++i) {
                // kept is ascending because changed was filled in order, as binary_search
                // requires.
                const bool latestHere = std::binary_search(kept.begin(), kept.end(), i / SectorSize);
                content.bytes[i] = latestHere ? latestByte(i) : durableByte(i);
            }
            content.description = "latest bytes in sectors " + listOf(kept) + " of " + listOf(changed) + ", "
                + std::to_string(size) + " bytes";
            contents.push_back(std::move(content));
        }
    }
    return contents;
}

} // namespace

std::vector<Survivor> PowerCutFileSystem::survivors() const
{
    // First the names: a prefix of each folder's pending changes.
    struct Names {
        std::map<std::string, int> files; // path to file, over every folder
        std::string description;
    };
    // Starts with one empty naming for the folders to multiply: two folders with 2 and 3 pending
    // changes give 3 times 4, or 12.
    std::vector<Names> namings {{}};
    for (const auto& [key, folder] : m_folders) {
        std::vector<Names> next;
        for (const Names& before : namings) {
            std::map<std::string, int> names = folder.durable;
            // For a pending creation of a temporary file and its rename over pod.ini, keeping 0
            // changes shows the old pod.ini, 1 shows both files, and 2 shows the new content under
            // pod.ini alone.
            for (std::size_t kept = 0;; ++kept) {
                Names naming = before;
                naming.files.insert(names.begin(), names.end());
                if (!folder.pending.empty()) {
                    naming.description += "folder " + key + ": " + std::to_string(kept) + " of "
                        + std::to_string(folder.pending.size()) + " changes of names kept; ";
                }
                next.push_back(std::move(naming));
                if (kept == folder.pending.size())
                    break;
                const NameChange& change = folder.pending[kept];
                if (change.removed)
                    names.erase(*change.removed);
                if (change.added)
                    names[*change.added] = change.file;
            }
        }
        namings = std::move(next);
    }

    // Then each named file's content, in every combination.
    std::map<std::map<std::string, std::optional<std::string>>, std::string> found;
    std::vector<Survivor> survivors;
    for (const Names& naming : namings) {
        std::vector<int> files;
        for (const auto& [path, file] : naming.files) {
            // One entry per file, not per name, so names that share a file also share its content.
            if (std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(file);
        }
        std::vector<std::vector<Content>> contents;
        for (const int file : files) {
            const FileState& state = m_files[static_cast<std::size_t>(file)];
            contents.push_back(contentsAfterCut(state.durable, state.latest, state.sizes));
        }
        std::vector<std::size_t> pick(files.size(), 0);
        for (;;) {
            Survivor survivor;
            survivor.description = naming.description;
            // Known paths start as absent, so restore() also removes files that this survivor
            // lacks.
            for (const auto& [key, folder] : m_folders) {
                for (const auto& path : folder.known)
                    survivor.files[path] = std::nullopt;
            }
            for (const auto& [path, file] : naming.files) {
                const auto at = static_cast<std::size_t>(std::find(files.begin(), files.end(), file) - files.begin());
                const Content& content = contents[at][pick[at]];
                survivor.files[path] = content.bytes;
                if (!content.description.empty())
                    survivor.description += path + ": " + content.description + "; ";
            }
            // Only the files are the key: different choices that end in the same bytes are
            // reported once, with the first account.
            if (found.emplace(survivor.files, survivor.description).second)
                survivors.push_back(std::move(survivor));
            // Counts like an odometer: with 2 and 3 contents, pick runs 00, 10, 01, 11, 02, 12 and
            // then stops. Without files it stops after one round, which yields the survivor where
            // nothing exists.
            std::size_t i = 0;
            while (i < pick.size() && ++pick[i] == contents[i].size())
                pick[i++] = 0;
            if (i == pick.size())
                break;
        }
    }
    return survivors;
}

void PowerCutFileSystem::restore(const Survivor& survivor)
{
    // Working on the inner layer avoids begin(), so this runs after the cut and logs nothing. The
    // model is untouched, so survivors can be restored one after another.
    FileSystem& fs = inner();
    for (const auto& [path, bytes] : survivor.files) {
        const bool exists = fs.kindOf(path) != EntryKind::Missing;
        if (!bytes) {
            if (exists)
                fs.remove(path);
            continue;
        }
        auto file = exists ? fs.openForOverwrite(path) : fs.createNew(path);
        file->write(*bytes);
        // Overwriting keeps the old tail: 600 bytes written over 1000 would leave 400 stale ones
        // without this.
        file->truncate(bytes->size());
        file->close();
    }
}

} // namespace mountlist::testing
