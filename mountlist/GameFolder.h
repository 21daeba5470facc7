#pragma once

#include "FileSystem.h"
#include "NoCaseHashIndex.h"

#include <memory>
#include <optional>
#include <span>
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
// A name of pod.ini is found as the game finds it on Windows, where pod.ini
// is usually written. There the platform resolves names itself, by the rules
// the game's own lookups follow. Elsewhere the name is first made what
// Windows makes of it before it looks for a file (Microsoft's "File path
// formats on Windows systems", Path normalization): "\" and "/" both
// separate folders and a run of them is one; "." and ".." are taken by the
// text alone, ".." removing the segment before it without asking the disk;
// a segment that ends in a single period loses it; and the name's trailing
// periods and blanks go unless it ends in a separator, which makes it a
// folder's. So "a.pod ", "a.pod." and "nothere\..\a.pod" are all a.pod,
// while " a.pod", "a .pod" and "sub \b.pod" keep their blanks. Then each
// part is taken in its exact spelling if that exists, else as the first
// entry of its folder (in the order of lessNoCase) equal to it without
// regard to case, because the game finds MUSIC.POD when the file is
// music.pod. Wine, where this was tried, agrees but for a segment that ends
// in several periods, which only a folder on a POSIX disk can have: Wine
// takes one of them away ("sub..\" is "sub.\") and refuses "...\" as a
// name, where the documentation leaves both as they are, and so does this.
class GameFolder {
public:
    explicit GameFolder(FileSystem& fs);

    // The merge's one look at the listing with pod.ini's names. Sets
    // listed[k] when names[k] is, exactly as spelled, a regular file of the
    // game folder itself, and a name Windows takes as written (so that
    // resolveFile would give it back unchanged),
    // and hands f the game folder's pod archives in the order of lessNoCase,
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
    // is tested directly, as Windows would have made it but in its own
    // letter case.
    std::optional<std::string> resolveFile(std::string_view name);

    bool fileExists(std::string_view name) { return resolve(name, nullptr); }

    // How listing the game folder came out, for an operation that takes a
    // name the folder does not hold for a missing file.
    ListingResult listing() { return resultOf(gameFolder()); }

private:
    struct Folder {
        std::vector<FolderEntry> entries; // sorted by lessNoCase
        // The first entry in sorted order of every case-blind spelling. The
        // entries that equal it without regard to case follow it directly,
        // since lessNoCase compares the folded bytes first, so the exact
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
    static bool isPodArchive(const FolderEntry& entry);
    // Per entry of the listing, whether one of the names equals it without
    // regard to case; listed as forEachPodArchiveNamed says.
    static std::vector<bool> markNamed(const Folder& game, const std::vector<std::string>& names, std::vector<bool>& listed);
    // resolveFile without building the path when path is nullptr.
    bool resolve(std::string_view name, std::string* path);
    // The lookup of a name's parts, made as Windows makes them, from folder.
    bool resolveParts(std::string folder, std::span<const std::string_view> parts, std::string* path);
    // The direct test of parts in folder, when folder cannot be listed.
    bool resolveDirectly(const std::string& folder, std::span<const std::string_view> parts, std::string* path);

    FileSystem& m_fs;

    std::unordered_map<std::string, std::unique_ptr<Folder>> m_folders;
};

} // namespace mountlist
