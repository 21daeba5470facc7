#pragma once

#include "mountlist/testing/FileSystemWrapper.h"
#include "mountlist/testing/OpenFiles.h"
#include "mountlist/testing/NativeFileSystemType.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mountlist::testing {

// The real file layer, with a record of what was asked of it: which folders
// were listed, which files opened, and every positioned read, so tests can
// check how often and where the core touches the disk.
class CountingFileSystem final : public FileSystemWrapper {
public:
    struct Read {
        std::uint64_t offset;
        std::size_t size;
        std::uint64_t fileSize;
    };

    CountingFileSystem()
        : FileSystemWrapper(m_real)
    {
    }

    FolderListing listFolder(const std::string& path) override
    {
        ++listings[path];
        return m_real.listFolder(path);
    }

    EntryKind kindOf(const std::string& path) override
    {
        ++kindQueries;
        return m_real.kindOf(path);
    }

    std::unique_ptr<InputFile> openForReading(const std::string& path, Sharing sharing) override
    {
        opened.push_back(path);
        sharings.push_back(sharing);
        return std::make_unique<File>(m_real.openForReading(path, sharing), *this);
    }

    std::map<std::string, int> listings;
    int kindQueries = 0;
    std::vector<std::string> opened;
    std::vector<Sharing> sharings; // of each file opened, in the same order
    std::vector<Read> reads;
    int closes = 0;
    OpenFiles openFiles; // opened and not closed yet

private:
    class File final : public InputFile {
    public:
        File(std::unique_ptr<InputFile> real, CountingFileSystem& owner)
            : m_real(std::move(real))
            , m_owner(owner)
            , m_held(owner.openFiles)
        {
        }
        std::uint64_t size() const override { return m_real->size(); }
        void readAt(std::uint64_t offset, std::span<unsigned char> buffer) override
        {
            m_owner.reads.push_back({offset, buffer.size(), m_real->size()});
            m_real->readAt(offset, buffer);
        }
        std::size_t read(std::span<char> buffer) override { return m_real->read(buffer); }
        void close() override
        {
            ++m_owner.closes;
            m_held.release();
            m_real->close();
        }

    private:
        std::unique_ptr<InputFile> m_real;
        CountingFileSystem& m_owner;
        OpenFiles::Held m_held;
    };

    NativeFileSystem m_real;
};

} // namespace mountlist::testing
