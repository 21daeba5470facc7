#include "GameFolder.h"

#include "IoError.h"
#include "Prefetch.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace mountlist {

namespace {

const std::string CurrentFolder = ".";

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Whether Windows looks for the name exactly as it is written: no separator,
// and no final period or blank for its normalisation to trim. Nearly every
// pod.ini line is such a name, and costs no more than this loop.
bool isPlainName(std::string_view name)
{
    const char last = name.back();
    if (last == '.' || last == ' ')
        return false;
    for (char c : name) {
        if (isSeparator(c))
            return false;
    }
    return true;
}

// A name as Windows makes it before it looks for the file, by the rules of
// Microsoft's "File path formats on Windows systems" (Path normalization),
// taken in their order:
// - "\" and "/" both separate, and a run of them is one separator;
// - "." segments go, and ".." takes the segment before it with it, by the
//   text alone: "nothere\..\a.pod" is "a.pod" whether or not nothere
//   exists, and "a.pod\..\a.pod" is "a.pod" though a.pod is no folder.
//   Above the start of a relative name, ".." climbs out of the game folder
//   (Windows puts the current folder in front first); at the root it stays;
// - a segment that ends in a single period loses it ("sub.\b.pod" is
//   "sub\b.pod"; "...", or "sub..", keeps its periods);
// - unless the name ends in a separator, its trailing periods and blanks
//   go ("a.pod. ." is "a.pod"); blanks anywhere else stay.
// Separators and "." and ".." at the end of the name follow the same rules:
// "a.pod\." is "a.pod", while "a.pod\" names a folder, never a file.
struct WindowsPath {
    bool absolute = false; // from the root, here "/"
    std::size_t up = 0; // ".." segments above the game folder
    std::vector<std::string_view> parts; // views into the name
    bool folder = false; // ends in a separator
};

WindowsPath normalise(std::string_view name)
{
    WindowsPath path;
    path.absolute = isSeparator(name.front());
    path.folder = isSeparator(name.back());
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t end = i;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::string_view part = name.substr(i, end - i);
        i = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!path.parts.empty())
                path.parts.pop_back();
            else if (!path.absolute)
                ++path.up;
            continue;
        }
        path.parts.push_back(part);
    }
    for (std::string_view& part : path.parts) {
        const std::size_t n = part.size();
        if (n >= 2 && part[n - 1] == '.' && part[n - 2] != '.')
            part.remove_suffix(1);
    }
    if (!path.folder && !path.parts.empty()) {
        std::string_view& last = path.parts.back();
        while (!last.empty() && (last.back() == '.' || last.back() == ' '))
            last.remove_suffix(1);
        // Trimmed to nothing, the name ends in the separator before it.
        if (last.empty()) {
            path.parts.pop_back();
            path.folder = true;
        }
    }
    return path;
}

bool hasPodExtension(std::string_view name)
{
    // Byte by byte: asked of every entry of the listing. Or-ing 0x20 folds
    // exactly the capital and the small letter together, as equalNoCase does.
    const std::size_t n = name.size();
    return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'p' && (name[n - 2] | 0x20) == 'o'
        && (name[n - 1] | 0x20) == 'd';
}

// isPlainName for a name that is already a listing's entry, and so holds no
// "/": checked for every name the listing spells exactly.
bool takenAsWritten(std::string_view name)
{
    const char last = name.back();
    return last != '.' && last != ' ' && std::memchr(name.data(), '\\', name.size()) == nullptr;
}

// A CR ends a pod.ini line and a Ctrl-Z its text, so no line can carry them.
bool holdsLineBreak(std::string_view name)
{
    for (char c : name) {
        if (c == '\r' || c == '\x1a')
            return true;
    }
    return false;
}

std::string join(const std::string& folder, std::string_view part)
{
    if (folder == CurrentFolder)
        return std::string(part);
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += part;
    return path;
}

} // namespace

void ListingResult::require() const
{
    if (error != 0)
        throw IoError(error);
}

GameFolder::GameFolder(FileSystem& fs)
    : m_fs(fs)
{
}

GameFolder::Folder& GameFolder::folder(const std::string& path)
{
    auto it = m_folders.find(path);
    if (it != m_folders.end())
        return *it->second;

    auto result = std::make_unique<Folder>();
    // A folder that is not there or is no folder holds nothing, and one that
    // may be entered but not read (execute without read permission) still
    // lets each name be tested on its own. Any other failure says nothing
    // about the files either: the direct test decides for them, and only
    // what needs the listing (ListingResult) reports it.
    FolderListing listing = m_fs.listFolder(path);
    result->entries = std::move(listing.entries);
    result->listError = listing.error;
    // The listing grew by doubling; the slack would be kept for the whole
    // load, at its peak, and can cost as much as the entries themselves.
    if (result->entries.capacity() - result->entries.size() > result->entries.size() / 8)
        result->entries.shrink_to_fit();
    std::sort(result->entries.begin(), result->entries.end(),
        [](const FolderEntry& a, const FolderEntry& b) { return lessNoCase(a.name, b.name); });
    const auto& sorted = result->entries;
    auto nameAt = [&sorted](std::uint32_t i) -> std::string_view { return sorted[i].name; };
    result->index.reserve(sorted.size());
    // Sorted order, and insert keeps the earlier: the first match wins.
    for (std::uint32_t i = 0; i < sorted.size(); ++i)
        result->index.insert(sorted[i].name, i, nameAt);
    Folder& listed = *result;
    m_folders.emplace(path, std::move(result));
    return listed;
}

GameFolder::Folder& GameFolder::gameFolder()
{
    return folder(CurrentFolder);
}

ListingResult GameFolder::resultOf(const Folder& folder)
{
    return {folder.listError == IoCode::AccessDenied ? 0 : folder.listError};
}

const FolderEntry* GameFolder::find(const Folder& folder, std::string_view part)
{
    const auto& entries = folder.entries;
    const std::uint32_t first = folder.index.find(part, [&entries](std::uint32_t i) -> std::string_view { return entries[i].name; });
    if (first == NoCaseHashIndex::None)
        return nullptr;
    for (std::size_t i = first; i < entries.size() && equalNoCase(entries[i].name, part); ++i) {
        if (entries[i].name == part)
            return &entries[i];
    }
    return &entries[first];
}

bool GameFolder::isPodArchive(const FolderEntry& entry)
{
    return entry.kind == EntryKind::RegularFile && !entry.hidden && hasPodExtension(entry.name) && !holdsLineBreak(entry.name);
}

std::vector<bool> GameFolder::markNamed(const Folder& game, const std::vector<std::string>& names, std::vector<bool>& listed)
{
    const auto& entries = game.entries;
    std::vector<bool> named(entries.size());
    auto nameAt = [&entries](std::uint32_t i) -> std::string_view { return entries[i].name; };
    auto touchEntry = [&entries](std::uint32_t i) { Prefetch(&entries[i]); };
    // The names are looked up in the listing's own index, so that the
    // archives are then read once, in order, and no index of the names is
    // made. Each name's slot is fetched two steps of Ahead names before it
    // is looked at, and the entry it points to one step before: once the
    // listing outgrows the processor's caches, every lookup would otherwise
    // wait on memory in turn.
    constexpr std::size_t Ahead = 8;
    constexpr std::size_t Window = 2 * Ahead;
    std::array<std::uint32_t, Window> hashes {};
    for (std::size_t i = 0; i < names.size() + Window; ++i) {
        if (i >= Window) {
            const std::size_t k = i - Window;
            const std::string& name = names[k];
            // Entries equal without regard to case follow the first one
            // directly, since the listing is sorted case-blind.
            for (std::uint32_t at = game.index.find(name, hashes[k % Window], nameAt);
                 at < entries.size() && equalNoCase(entries[at].name, name); ++at) {
                named[at] = true;
                // A name Windows would trim or split leads elsewhere, even
                // where a file of the folder bears it ("a.pod " on Linux).
                if (entries[at].name == name && entries[at].kind == EntryKind::RegularFile && takenAsWritten(name))
                    listed[k] = true;
            }
        }
        if (i >= Ahead && i - Ahead < names.size())
            game.index.prefetchMatch(hashes[(i - Ahead) % Window], touchEntry);
        if (i < names.size()) {
            hashes[i % Window] = NoCaseHashIndex::hashOf(names[i]);
            game.index.prefetch(hashes[i % Window]);
        }
    }
    return named;
}

std::optional<std::string> GameFolder::resolveFile(std::string_view name)
{
    std::string path;
    if (!resolve(name, &path))
        return std::nullopt;
    return path;
}

bool GameFolder::resolve(std::string_view name, std::string* resolved)
{
    if (name.empty())
        return false;

    // Where the platform has rules of its own, a file of the game folder that
    // the listing spells the same way, a to z folded, is known to exist
    // without asking, and is named as the listing spells it, so that a save
    // keeps the file's own spelling. Any other name is asked of the platform,
    // which finds what the game would find by it.
    if (m_fs.findsNamesByItsOwnRules()) {
        if (isPlainName(name)) {
            const Folder& game = folder(CurrentFolder);
            const FolderEntry* entry = game.listError != 0 ? nullptr : find(game, name);
            if (entry && entry->kind == EntryKind::RegularFile) {
                if (resolved)
                    *resolved = entry->name;
                return true;
            }
        }
        if (m_fs.kindOf(std::string(name)) != EntryKind::RegularFile)
            return false;
        if (resolved)
            resolved->assign(name);
        return true;
    }

    if (isPlainName(name))
        return resolveParts(CurrentFolder, {&name, 1}, resolved);
    const WindowsPath path = normalise(name);
    if (path.folder)
        return false;
    std::string start = path.absolute ? "/" : CurrentFolder;
    for (std::size_t i = 0; i < path.up; ++i)
        start = join(start, "..");
    return resolveParts(start, path.parts, resolved);
}

bool GameFolder::resolveParts(std::string path, std::span<const std::string_view> parts, std::string* resolved)
{
    EntryKind kind = EntryKind::Folder;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (kind != EntryKind::Folder)
            return false; // a part after a file
        const Folder& listed = folder(path);
        if (listed.listError != 0)
            return resolveDirectly(path, parts.subspan(k), resolved);
        const FolderEntry* entry = find(listed, parts[k]);
        if (!entry)
            return false;
        // The existence test of a name in the game folder, the save's test
        // of every line, builds no path.
        if (resolved || k + 1 < parts.size())
            path = join(path, entry->name);
        kind = entry->kind;
    }
    if (kind != EntryKind::RegularFile)
        return false;
    if (resolved)
        *resolved = std::move(path);
    return true;
}

bool GameFolder::resolveDirectly(const std::string& folder, std::span<const std::string_view> parts, std::string* resolved)
{
    std::string path = folder;
    for (std::string_view part : parts)
        path = join(path, part);
    if (m_fs.kindOf(path) != EntryKind::RegularFile)
        return false;
    if (resolved)
        *resolved = std::move(path);
    return true;
}

} // namespace mountlist
