#pragma once

#include "CaseFold.h"
#include "FileSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mountlist {

// One look at the game folder (the current folder): its pod archives and the
// existence test, each folder listed at most once however many names are
// looked up. A snapshot: make a new one for each operation that must see the
// folder as it is at that moment (the load, the save).
//
// Names resolve the way Windows resolves them, because pod.ini is usually
// written on Windows and the game finds MUSIC.POD when the file is music.pod:
// "\" and "/" both separate folders, and each part of the path is taken in
// its exact spelling if that exists, else as the first entry of its folder
// (in the order of LessNoCase) equal to it without regard to case.
class GameFolder {
public:
    explicit GameFolder(FileSystem& fs);

    FileSystem& fileSystem() const { return m_fs; }

    // The game folder's files that match "*.pod" (the extension in any
    // letter case), sorted by LessNoCase. Folders, hidden files and anything
    // that is not a regular file are left out, and so are names holding a CR
    // or a Ctrl-Z, which no pod.ini line can carry. Throws IoError when the
    // folder cannot be listed.
    std::vector<std::string> podArchives();

    // The path under which the name is found as a regular file (not a folder,
    // FIFO, socket or device), or nothing. The empty name is never found.
    // Throws IoError only when the game folder itself cannot be listed.
    std::optional<std::string> resolveFile(std::string_view name);

    bool fileExists(std::string_view name) { return resolveFile(name).has_value(); }

private:
    struct Folder {
        std::vector<FolderEntry> entries; // sorted by LessNoCase
        std::unordered_map<std::string_view, std::uint32_t> exact;
        // Built only when an exact lookup in this folder first fails.
        std::unique_ptr<std::unordered_map<std::string_view, std::uint32_t, NoCaseHash, NoCaseEqual>> folded;
    };

    // nullptr when the folder cannot be listed (a subfolder only).
    Folder* folder(const std::string& path);
    const FolderEntry* find(Folder& folder, std::string_view part);

    FileSystem& m_fs;
    std::unordered_map<std::string, std::unique_ptr<Folder>> m_folders;
};

} // namespace mountlist
