#include "GameFolder.h"

#include "IoError.h"
#include "Prefetch.h"

#include <algorithm>
#include <array>

namespace mountlist {

namespace {

const std::string CurrentFolder = ".";

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool hasPodExtension(std::string_view name)
{
    // Byte by byte: asked of every entry of the listing. Or-ing 0x20 folds
    // exactly the capital and the small letter together, as EqualNoCase does.
    const std::size_t n = name.size();
    return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'p' && (name[n - 2] | 0x20) == 'o'
        && (name[n - 1] | 0x20) == 'd';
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
        [](const FolderEntry& a, const FolderEntry& b) { return LessNoCase(a.name, b.name); });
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
    for (std::size_t i = first; i < entries.size() && EqualNoCase(entries[i].name, part); ++i) {
        if (entries[i].name == part)
            return &entries[i];
    }
    return &entries[first];
}

const FolderEntry* GameFolder::findExact(const Folder& folder, std::string_view part)
{
    const FolderEntry* entry = find(folder, part);
    return entry && entry->name == part ? entry : nullptr;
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
                 at < entries.size() && EqualNoCase(entries[at].name, name); ++at) {
                named[at] = true;
                if (entries[at].name == name && entries[at].kind == EntryKind::RegularFile)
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
        if (name.find_first_of("\\/") == std::string_view::npos) {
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

    // On POSIX a backslash is an ordinary byte of a file name, so a file
    // that really is called "a\b.pod" is found under its own name first.
    if (name.find('\\') != std::string_view::npos && name.find('/') == std::string_view::npos) {
        const Folder& game = folder(CurrentFolder);
        const FolderEntry* entry = game.listError != 0 ? nullptr : findExact(game, name);
        if (game.listError != 0 ? m_fs.kindOf(std::string(name)) == EntryKind::RegularFile
                                : entry && entry->kind == EntryKind::RegularFile) {
            if (resolved)
                resolved->assign(name);
            return true;
        }
    }

    std::string path = CurrentFolder;
    std::size_t i = 0;
    if (isSeparator(name.front())) {
        path = "/";
        i = 1;
    }

    EntryKind kind = EntryKind::Folder;
    while (i < name.size()) {
        std::size_t end = i;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        std::string_view part = name.substr(i, end - i);
        i = end + 1;
        if (part.empty())
            continue; // "a\\b" is "a\b", as on Windows
        if (kind != EntryKind::Folder)
            return false; // a part after a file
        if (part == "." || part == "..") {
            path = join(path, part);
            continue;
        }
        const Folder& listed = folder(path);
        if (listed.listError != 0)
            return resolveDirectly(path, name, i - part.size() - 1, resolved);
        const FolderEntry* entry = find(listed, part);
        if (!entry)
            return false;
        path = join(path, entry->name);
        kind = entry->kind;
    }
    if (kind != EntryKind::RegularFile)
        return false;
    if (resolved)
        *resolved = std::move(path);
    return true;
}

bool GameFolder::resolveDirectly(const std::string& folder, std::string_view name, std::size_t i, std::string* resolved)
{
    std::string path = folder;
    while (i < name.size()) {
        std::size_t end = i;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        if (end > i)
            path = join(path, name.substr(i, end - i));
        i = end + 1;
    }
    if (m_fs.kindOf(path) != EntryKind::RegularFile)
        return false;
    if (resolved)
        *resolved = std::move(path);
    return true;
}

} // namespace mountlist
