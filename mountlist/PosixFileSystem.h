#pragma once

#include "FileSystem.h"

namespace mountlist {

// The file layer on POSIX systems. Hidden files are those whose name begins
// with a dot; there is no system attribute.
class PosixFileSystem : public FileSystem {
public:
    FolderListing listFolder(const std::string& path) override;
    EntryKind kindOf(const std::string& path) override;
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

// The IoError code for an errno value. See PosixFileSystem.cpp for the table.
int codeForErrno(int error);

} // namespace mountlist
