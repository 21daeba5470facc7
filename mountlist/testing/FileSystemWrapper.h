/*
 * Passes file operations straight through to a second layer, so that a subclass overrides the
 * calls it cares about and uses inner() for the real work.
 */
#pragma once

#include "mountlist/FileSystem.h"

namespace mountlist::testing {

// A file layer that hands every call to another one, for test layers that
// watch or change a few calls and leave the rest alone.
class FileSystemWrapper : public FileSystem {
public:
    // Only binds the reference. CountingFileSystem passes its own member, which is not constructed
    // yet at this point, so nothing may be called on inner here.
    explicit FileSystemWrapper(FileSystem& inner)
        : m_inner(inner)
    {
    }

    FileSystem& inner() const { return m_inner; }

    FolderListing listFolder(const std::string& path) override { return m_inner.listFolder(path); }
    EntryKind kindOf(const std::string& path) override { return m_inner.kindOf(path); }
    bool findsNamesByItsOwnRules() const override { return m_inner.findsNamesByItsOwnRules(); }
    // The caller gets the inner layer's own file object, so a subclass that wants to see reads
    // must wrap it.
    std::unique_ptr<InputFile> openForReading(const std::string& path, Sharing sharing) override
    {
        return m_inner.openForReading(path, sharing);
    }
    std::string finalPath(const std::string& path) override { return m_inner.finalPath(path); }
    FileFacts inspect(const std::string& path) override { return m_inner.inspect(path); }
    std::unique_ptr<OutputFile> createNew(const std::string& path) override { return m_inner.createNew(path); }
    std::unique_ptr<OutputFile> openForOverwrite(const std::string& path) override
    {
        return m_inner.openForOverwrite(path);
    }
    void renameOver(const std::string& from, const std::string& to) override { m_inner.renameOver(from, to); }
    void remove(const std::string& path) override { m_inner.remove(path); }
    std::unique_ptr<FolderHandle> openFolder(const std::string& path) override { return m_inner.openFolder(path); }

private:
    // Not owned; it must outlive this object.
    FileSystem& m_inner;
};

} // namespace mountlist::testing
