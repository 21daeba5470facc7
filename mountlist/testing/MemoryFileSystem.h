#pragma once

#include "mountlist/FileSystem.h"
#include "mountlist/IoError.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mountlist::testing {

// A file layer held in memory, for the fuzz targets (and their corpus replay
// among the ordinary tests), which run at full speed without a disk. It
// records what the core reads so that targets can check where and how much,
// and can hand out sequential reads in small pieces so that every line the
// reader assembles crosses block boundaries.
//
// A file may be larger than the bytes given for it: its content then repeats
// those bytes up to its size, which lets a few input bytes describe an archive
// of megabytes.
class MemoryFileSystem final : public FileSystem {
public:
    struct Read {
        std::uint64_t offset;
        std::size_t size;
    };

    void add(const std::string& name, std::string bytes, std::uint64_t size)
    {
        m_files[name] = {std::move(bytes), size};
    }
    void add(const std::string& name, std::string bytes)
    {
        const std::uint64_t size = bytes.size();
        add(name, std::move(bytes), size);
    }

    // The byte at an offset of a file, as the core would read it.
    unsigned char byteAt(const std::string& name, std::uint64_t offset) const
    {
        const auto& file = m_files.at(name);
        return file.bytes.empty() ? 0 : static_cast<unsigned char>(file.bytes[offset % file.bytes.size()]);
    }

    const std::string& contentOf(const std::string& name) const { return m_files.at(name).bytes; }

    FolderListing listFolder(const std::string&) override
    {
        FolderListing listing;
        for (const auto& [name, file] : m_files)
            listing.entries.push_back({name, EntryKind::RegularFile, !name.empty() && name[0] == '.'});
        return listing;
    }

    EntryKind kindOf(const std::string& path) override
    {
        return m_files.count(path) ? EntryKind::RegularFile : EntryKind::Missing;
    }

    std::unique_ptr<InputFile> openForReading(const std::string& path, Sharing) override
    {
        auto it = m_files.find(path);
        if (it == m_files.end())
            throw IoError(IoCode::FileNotFound);
        ++opens;
        return std::make_unique<File>(*this, it->second);
    }

    // The save's primitives, as simple as the save lets them be: a written
    // file appears at its close, a rename moves the bytes.
    std::string finalPath(const std::string& path) override { return path; }

    FileFacts inspect(const std::string& path) override
    {
        FileFacts facts;
        if (m_files.count(path)) {
            facts.kind = EntryKind::RegularFile;
            facts.writable = true;
        }
        return facts;
    }

    std::unique_ptr<OutputFile> createNew(const std::string& path) override
    {
        if (m_files.count(path))
            throw IoError(IoCode::AccessDenied);
        return std::make_unique<Output>(*this, path);
    }

    std::unique_ptr<OutputFile> openForOverwrite(const std::string& path) override
    {
        if (!m_files.count(path))
            throw IoError(IoCode::FileNotFound);
        return std::make_unique<Output>(*this, path);
    }

    void renameOver(const std::string& from, const std::string& to) override
    {
        auto node = m_files.extract(from);
        if (node.empty())
            throw IoError(IoCode::FileNotFound);
        m_files[to] = std::move(node.mapped());
    }

    void remove(const std::string& path) override
    {
        if (m_files.erase(path) == 0)
            throw IoError(IoCode::FileNotFound);
    }

    std::unique_ptr<FolderHandle> openFolder(const std::string&) override
    {
        struct Handle final : FolderHandle {
            void sync() override { }
        };
        return std::make_unique<Handle>();
    }

    std::size_t chunk = std::numeric_limits<std::size_t>::max(); // most bytes one sequential read returns
    std::vector<Read> reads; // positioned reads, in order
    std::uint64_t sequentialBytes = 0;
    int opens = 0;
    int closes = 0;

private:
    struct Stored {
        std::string bytes;
        std::uint64_t size = 0;
    };

    class File final : public InputFile {
    public:
        File(MemoryFileSystem& owner, const Stored& stored)
            : m_owner(owner)
            , m_stored(stored)
        {
        }

        std::uint64_t size() const override { return m_stored.size; }

        void readAt(std::uint64_t offset, std::span<unsigned char> buffer) override
        {
            m_owner.reads.push_back({offset, buffer.size()});
            if (offset > m_stored.size || buffer.size() > m_stored.size - offset)
                throw IoError(IoCode::ReadBeyondEnd);
            for (std::size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = at(offset + i);
        }

        std::size_t read(std::span<char> buffer) override
        {
            std::size_t n = 0;
            while (n < buffer.size() && n < m_owner.chunk && m_pos < m_stored.size)
                buffer[n++] = static_cast<char>(at(m_pos++));
            m_owner.sequentialBytes += n;
            return n;
        }

        void close() override
        {
            if (!m_closed)
                ++m_owner.closes;
            m_closed = true;
        }

    private:
        unsigned char at(std::uint64_t offset) const
        {
            const auto& bytes = m_stored.bytes;
            return bytes.empty() ? 0 : static_cast<unsigned char>(bytes[offset % bytes.size()]);
        }

        MemoryFileSystem& m_owner;
        const Stored& m_stored;
        std::uint64_t m_pos = 0;
        bool m_closed = false;
    };

    class Output final : public OutputFile {
    public:
        Output(MemoryFileSystem& owner, std::string path)
            : m_owner(owner)
            , m_path(std::move(path))
        {
        }
        void write(std::string_view bytes) override { m_bytes.append(bytes); }
        void reserve(std::uint64_t) override { }
        void truncate(std::uint64_t size) override { m_bytes.resize(static_cast<std::size_t>(size)); }
        void sync() override { }
        void takeAttributesOf(const std::string&) override { }
        void close() override { m_owner.add(m_path, m_bytes); }

    private:
        MemoryFileSystem& m_owner;
        std::string m_path;
        std::string m_bytes;
    };

    std::map<std::string, Stored> m_files;
};

} // namespace mountlist::testing
