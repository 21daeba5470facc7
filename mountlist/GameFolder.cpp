#include "GameFolder.h"

#include "IoError.h"

#include <algorithm>

namespace mountlist {

namespace {

const std::string CurrentFolder = ".";

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool hasPodExtension(std::string_view name)
{
    return name.size() >= 4 && EqualNoCase(name.substr(name.size() - 4), ".POD");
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

GameFolder::GameFolder(FileSystem& fs)
    : m_fs(fs)
{
}

GameFolder::Folder* GameFolder::folder(const std::string& path)
{
    auto it = m_folders.find(path);
    if (it != m_folders.end())
        return it->second.get();

    std::vector<FolderEntry> entries;
    if (path == CurrentFolder) {
        entries = m_fs.listFolder(path);
    } else {
        try {
            entries = m_fs.listFolder(path);
        } catch (const IoError&) {
            // A subfolder that cannot be listed holds no file we can find,
            // as the existence test would say of any of its names.
            m_folders.emplace(path, nullptr);
            return nullptr;
        }
    }

    auto result = std::make_unique<Folder>();
    result->entries = std::move(entries);
    std::sort(result->entries.begin(), result->entries.end(),
        [](const FolderEntry& a, const FolderEntry& b) { return LessNoCase(a.name, b.name); });
    result->exact.reserve(result->entries.size());
    for (std::uint32_t i = 0; i < result->entries.size(); ++i)
        result->exact.emplace(result->entries[i].name, i);
    Folder* raw = result.get();
    m_folders.emplace(path, std::move(result));
    return raw;
}

const FolderEntry* GameFolder::find(Folder& folder, std::string_view part)
{
    if (auto it = folder.exact.find(part); it != folder.exact.end())
        return &folder.entries[it->second];
    if (!folder.folded) {
        folder.folded = std::make_unique<std::unordered_map<std::string_view, std::uint32_t, NoCaseHash, NoCaseEqual>>();
        folder.folded->reserve(folder.entries.size());
        // Sorted order, and emplace keeps the first: the first match wins.
        for (std::uint32_t i = 0; i < folder.entries.size(); ++i)
            folder.folded->emplace(folder.entries[i].name, i);
    }
    if (auto it = folder.folded->find(part); it != folder.folded->end())
        return &folder.entries[it->second];
    return nullptr;
}

std::vector<std::string> GameFolder::podArchives()
{
    Folder* current = folder(CurrentFolder);
    std::vector<std::string> names;
    for (const auto& entry : current->entries) {
        if (entry.kind != EntryKind::RegularFile || entry.hidden || !hasPodExtension(entry.name))
            continue;
        if (entry.name.find('\r') != std::string::npos || entry.name.find('\x1a') != std::string::npos)
            continue;
        names.push_back(entry.name);
    }
    return names;
}

std::optional<std::string> GameFolder::resolveFile(std::string_view name)
{
    if (name.empty())
        return std::nullopt;

    // On POSIX a backslash is an ordinary byte of a file name, so a file
    // that really is called "a\b.pod" is found under its own name first.
    if (name.find('\\') != std::string_view::npos && name.find('/') == std::string_view::npos) {
        Folder* current = folder(CurrentFolder);
        if (auto it = current->exact.find(name); it != current->exact.end()) {
            if (current->entries[it->second].kind == EntryKind::RegularFile)
                return std::string(name);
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
            return std::nullopt; // a part after a file
        if (part == "." || part == "..") {
            path = join(path, part);
            continue;
        }
        Folder* listed = folder(path);
        if (!listed)
            return std::nullopt;
        const FolderEntry* entry = find(*listed, part);
        if (!entry)
            return std::nullopt;
        path = join(path, entry->name);
        kind = entry->kind;
    }
    if (kind != EntryKind::RegularFile)
        return std::nullopt;
    return path;
}

} // namespace mountlist
