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
// from the running Windows by VirtualisationOfThisProcess(); tests give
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
Virtualisation VirtualisationOfThisProcess();

// The file layer on Windows. Paths are byte strings in the ANSI code page,
// as the names in pod.ini are, and are converted to wide characters for
// every call. Hidden files are those with the hidden or the system
// attribute.
//
// Where the virtualisation applies, every path under a virtualised folder is
// seen as the game sees it: a file or folder of its mirror in the
// VirtualStore hides the real one of the same name, and a folder's listing
// is the union of both. A save writes the mirror's copy where there is one,
// otherwise the real file; only where this process may not write the real
// file (code 5), and it is not read-only, does finalPath lead the save into
// the mirror, whose folders it makes, so that the copy is made by the same
// protocol as any save. Such a path is absolute.
class Win32FileSystem : public FileSystem {
public:
    Win32FileSystem();
    explicit Win32FileSystem(Virtualisation virtualisation);
    Win32FileSystem(Virtualisation virtualisation, Win32Calls& calls);

    std::vector<FolderEntry> listFolder(const std::string& path) override;
    EntryKind kindOf(const std::string& path) override;
    bool findsNamesByItsOwnRules() const override { return true; }
    std::unique_ptr<InputFile> openForReading(const std::string& path, Sharing sharing) override;

    std::string finalPath(const std::string& path) override;
    FileFacts inspect(const std::string& path) override;
    std::unique_ptr<OutputFile> createNew(const std::string& path) override;
    std::unique_ptr<OutputFile> openForOverwrite(const std::string& path) override;
    void renameOver(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    std::unique_ptr<FolderHandle> openFolder(const std::string& path) override;

    // The mirror of a path in the VirtualStore, when the virtualisation
    // applies and the path lies in a virtualised folder.
    std::optional<std::wstring> mirrorOf(const std::wstring& path) const;

private:
    // The path a read of path reaches: its mirror where that exists.
    std::wstring readPath(const std::string& path) const;
    // Whether this process is refused writing the real file at path, which
    // exists and is not read-only: then Windows would write the game's copy.
    bool writingIsRefused(const std::wstring& path);
    void makeFolders(const std::wstring& folder);

    Virtualisation m_virtualisation;
    Win32Calls& m_calls;
};

// The IoError code for a GetLastError value. See Win32FileSystem.cpp for the
// table.
int CodeForWin32Error(unsigned long error);

} // namespace mountlist
