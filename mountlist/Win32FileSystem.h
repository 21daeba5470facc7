#pragma once

#include "FileSystem.h"
#include "Win32VirtualStore.h"

#include <string>

namespace mountlist {

class Win32Calls;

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
    explicit Win32FileSystem(Virtualisation virtualisation = {});
    Win32FileSystem(Virtualisation virtualisation, Win32Calls& calls);

    FolderListing listFolder(const std::string& path) override;
    EntryKind kindOf(const std::string& path) override;
    bool findsNamesByItsOwnRules() const override { return true; }
    std::unique_ptr<InputFile> openForReading(const std::string& path, Sharing sharing) override;
    unsigned readsInFlight() const override { return DiskReadsInFlight; }

    std::string finalPath(const std::string& path) override;
    FileFacts inspect(const std::string& path) override;
    std::unique_ptr<OutputFile> createNew(const std::string& path) override;
    std::unique_ptr<OutputFile> openForOverwrite(const std::string& path) override;
    void renameOver(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    std::unique_ptr<FolderHandle> openFolder(const std::string& path) override;

private:
    std::wstring wide(const std::string& path) const;

    Win32Calls& m_calls;
    Win32VirtualStore m_store;
};

} // namespace mountlist
