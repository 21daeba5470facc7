#pragma once

#include "FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace mountlist {

class Win32Calls;

// What decides whether Windows shows a program the files of a protected
// folder through User Account Control's file virtualisation, as it shows
// them to the game: a 32-bit program from before Vista, run by the same
// player. This program is 64-bit and declares its execution level, either of
// which keeps Windows from virtualising it, so it looks for itself. Taken
// from the running Windows by virtualisationOfThisProcess(); tests give
// every combination.
struct Virtualisation {
    // The process token's answers: GetTokenInformation's
    // TokenVirtualizationAllowed (Windows allows none with UAC off) and
    // TokenElevation (an elevated program is never virtualised).
    bool allowed = false;
    bool elevated = false;
    // The folders Windows virtualises, each with everything below it, as
    // full paths: Program Files, Program Files (x86), ProgramData and the
    // Windows folder.
    std::vector<std::wstring> locations;
    // The player's VirtualStore, %LOCALAPPDATA%\VirtualStore, under which a
    // path of those folders has its mirror: C:\Program Files (x86)\Zarn
    // mirrors as <store>\Program Files (x86)\Zarn.
    std::wstring store;

    bool applies() const { return allowed && !elevated && !store.empty() && !locations.empty(); }
};

// What the running Windows answers: the token of this process and the
// known folders. Under Wine, which has no UAC, a process is elevated and
// nothing is virtualised.
Virtualisation virtualisationOfThisProcess(Win32Calls& calls);

// The game's view of the disk through the VirtualStore, where the
// virtualisation applies: a file or folder of a path's mirror hides the
// real one of the same name, and a folder's listing is the union of both.
// Where it does not apply, every path is seen as it is.
class Win32VirtualStore {
public:
    Win32VirtualStore(Virtualisation virtualisation, Win32Calls& calls);

    // The mirror of a path in the VirtualStore, when the virtualisation
    // applies and the path lies in a virtualised folder. Throws IoError
    // where Windows cannot tell the path's full name.
    std::optional<std::wstring> mirrorOf(const std::wstring& path) const;

    // The path a read of path reaches: its mirror where that exists.
    std::wstring readPath(std::wstring path) const;

    // Every entry of the folder as the game sees it, in no particular order.
    std::vector<FolderEntry> listFolder(const std::wstring& path) const;

    // The mirror that a save of path writes, or nothing where it writes the
    // real file: the mirror's copy where there is one; where there is none,
    // a copy to be made only where this process may not write the real
    // file (code 5) and it is not read-only. The copy's folders are then
    // made here, so that the copy is made by the same protocol as any save.
    std::optional<std::wstring> mirrorToWrite(const std::wstring& path);

private:
    // Whether this process is refused writing the real file at path, which
    // exists and is not read-only: then Windows would write the game's copy.
    bool writingIsRefused(const std::wstring& path);
    void makeFolders(const std::wstring& folder);
    std::wstring fullPathOf(const std::wstring& path) const;
    std::wstring caseBlind(std::wstring name) const;

    Virtualisation m_virtualisation;
    Win32Calls& m_calls;
};

} // namespace mountlist
