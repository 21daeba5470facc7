#pragma once

#include "FileSystem.h"
#include "NoCaseHashIndex.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mountlist {

// How listing the game folder came out, for what must not take a disk error
// for a missing archive (the merge, the save): 0 when every archive of the
// folder is known, because it was listed or because it may be entered but
// not read and so has none to offer; otherwise the IoError code of the
// failure.
struct [[nodiscard]] ListingResult {
    int error = 0;

    explicit operator bool() const { return error == 0; }
    // Throws IoError(error) where the listing failed.
    void require() const;
};

// One look at the game folder (the current folder): its pod archives and the
// existence test, each folder listed at most once however many names are
// looked up. A snapshot: make a new one for each operation that must see the
// folder as it is at that moment (the load, the save).
//
// On Windows the platform resolves names itself, by the rules the game's
// own lookups follow. Elsewhere names resolve the way Windows resolves them,
// because pod.ini is usually written on Windows and the game finds MUSIC.POD
// when the file is music.pod:
// "\" and "/" both separate folders, and each part of the path is taken in
// its exact spelling if that exists, else as the first entry of its folder
// (in the order of LessNoCase) equal to it without regard to case.
class GameFolder {
public:
    explicit GameFolder(FileSystem& fs);

    // The merge's one look at the listing with pod.ini's names. Sets
    // listed[k] when names[k] is, exactly as spelled, a regular file of the
    // game folder itself (so that resolveFile would give it back unchanged),
    // and hands f the game folder's pod archives in the order of LessNoCase,
    // each with whether one of the names equals it without regard to case.
    // The pod archives are the files that match "*.pod" (the extension in
    // any letter case); folders, hidden files and anything that is not a
    // regular file are left out, and so are names holding a CR or a Ctrl-Z,
    // which no pod.ini line can carry. A folder that may be entered but not
    // listed has none to offer; where listing it failed otherwise, nothing
    // is set, f is handed none, and the result says the failure, so that a
    // disk error never passes for an empty folder.
    template <class F>
    ListingResult forEachPodArchiveNamed(const std::vector<std::string>& names, std::vector<bool>& listed, F&& f)
    {
        const Folder& game = gameFolder();
        if (const ListingResult result = resultOf(game); !result)
            return result;
        const std::vector<bool> named = markNamed(game, names, listed);
        for (std::size_t i = 0; i < game.entries.size(); ++i) {
            if (isPodArchive(game.entries[i]))
                f(game.entries[i].name, static_cast<bool>(named[i]));
        }
        return resultOf(game);
    }

    // The path under which the name is found as a regular file (not a folder,
    // FIFO, socket or device), or nothing. The empty name is never found.
    // Never throws: in a folder that cannot be listed, the rest of the name
    // is tested directly, exactly as spelled.
    std::optional<std::string> resolveFile(std::string_view name);

    bool fileExists(std::string_view name) { return resolve(name, nullptr); }

    // How listing the game folder came out, for an operation that takes a
    // name the folder does not hold for a missing file.
    ListingResult listing() { return resultOf(gameFolder()); }

private:
    struct Folder {
        std::vector<FolderEntry> entries; // sorted by LessNoCase
        // The first entry in sorted order of every case-blind spelling. The
        // entries that equal it without regard to case follow it directly,
        // since LessNoCase compares the folded bytes first, so the exact
        // spelling is found among them without a second index.
        NoCaseHashIndex index;
        // Not 0 when the folder could not be listed: the code of the failure.
        // Its names are then tested directly.
        int listError = 0;
    };

    Folder& folder(const std::string& path);
    Folder& gameFolder();
    static ListingResult resultOf(const Folder& folder);
    static const FolderEntry* find(const Folder& folder, std::string_view part);
    static const FolderEntry* findExact(const Folder& folder, std::string_view part);
    static bool isPodArchive(const FolderEntry& entry);
    // Per entry of the listing, whether one of the names equals it without
    // regard to case; listed as forEachPodArchiveNamed says.
    static std::vector<bool> markNamed(const Folder& game, const std::vector<std::string>& names, std::vector<bool>& listed);
    // resolveFile without building the path when path is nullptr.
    bool resolve(std::string_view name, std::string* path);
    // The direct test of the parts of name from position i on, in folder.
    bool resolveDirectly(const std::string& folder, std::string_view name, std::size_t i, std::string* path);

    FileSystem& m_fs;

    std::unordered_map<std::string, std::unique_ptr<Folder>> m_folders;
};

} // namespace mountlist
