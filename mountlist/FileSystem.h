#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mountlist {

// The platform's file and folder services, as far as the mount list needs
// them. Every operation either succeeds or throws IoError with the code of
// its failure; nothing is reported through return values. Paths are byte
// strings taken as they are, relative to the current folder unless absolute.

enum class EntryKind {
    Missing,
    RegularFile, // symbolic links count as what they point to
    Folder,
    Other, // FIFOs, sockets, devices and dangling links
};

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::Missing;
    // Hidden or system files are not offered as archives, though a name that
    // pod.ini gives explicitly still finds them.
    bool hidden = false;
};

// An open file, readable by position or sequentially. Destroying it closes the
// file without reporting; call close() to have a failure reported.
class InputFile {
public:
    virtual ~InputFile() = default;

    // The size in bytes, as found when the file was opened.
    virtual std::uint64_t size() const = 0;

    // Reads exactly buffer.size() bytes at offset; fewer is an error (code 100).
    virtual void readAt(std::uint64_t offset, std::span<unsigned char> buffer) = 0;

    // Reads sequentially from the current position; returns the number of
    // bytes read, 0 only at the end of the file.
    virtual std::size_t read(std::span<char> buffer) = 0;

    virtual void close() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Every entry of a folder except "." and "..", in no particular order.
    virtual std::vector<FolderEntry> listFolder(const std::string& path) = 0;

    // What the path names now; never throws (an unreadable path is Missing).
    virtual EntryKind kindOf(const std::string& path) = 0;

    // Opens a regular file for reading; anything else is refused with code 5
    // rather than opened, so that a FIFO can never block the program.
    virtual std::unique_ptr<InputFile> openForReading(const std::string& path) = 0;

    // Replaces the whole content of a file so that a failure or a crash at any
    // moment leaves either the old content or the new one in place, never a
    // mix, a prefix or an empty file. A read-only file is refused with code 5
    // before anything is written. When the path is a symbolic link, the file
    // it points to is replaced and the link stays.
    virtual void replaceFile(const std::string& path, std::string_view content) = 0;
};

} // namespace mountlist
