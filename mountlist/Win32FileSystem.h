#pragma once

#include "FileSystem.h"

namespace mountlist {

// The file layer on Windows. Paths are byte strings in the ANSI code page,
// as the names in pod.ini are, and are converted to wide characters for
// every call. Hidden files are those with the hidden or the system
// attribute.
class Win32FileSystem : public FileSystem {
public:
    std::vector<FolderEntry> listFolder(const std::string& path) override;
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
};

// The IoError code for a GetLastError value. See Win32FileSystem.cpp for the
// table.
int CodeForWin32Error(unsigned long error);

} // namespace mountlist
