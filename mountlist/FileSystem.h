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
// them: small primitive operations, each either succeeding or throwing
// IoError with the code of its failure. Two answer a failure in their
// result instead, since for them it is an answer: a folder listing carries
// its error code, and a path that cannot be asked about is Missing. What is
// built from them (the crash-safe replacement of pod.ini in
// ReplaceContent.h, the folder snapshot in GameFolder.h) is portable and
// lives in the core. Paths are byte strings taken as they are, relative to
// the current folder unless absolute.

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

// A folder's entries, or why it could not be listed: one answer, which a
// caller must look at, since an error ignored would pass for an empty
// folder.
struct [[nodiscard]] FolderListing {
    // Every entry except "." and "..", in no particular order; none where
    // the folder could not be listed.
    std::vector<FolderEntry> entries;
    // The IoError code of the failure; 0 when the folder was listed.
    int error = 0;
};

// What a save must know of the file it replaces.
struct FileFacts {
    EntryKind kind = EntryKind::Missing;
    // Refused to everyone, whoever asks: the read-only attribute, or on POSIX
    // a file without any write bit (root included, as on Windows).
    bool readOnly = false;
    // This process may open the file for writing.
    bool writable = false;
    // Whether a new file renamed into this one's place could be the file the
    // player had, as far as the platform can tell before making one: not a
    // file with more than one name (the others would keep the old list), nor,
    // on Windows, one that another program holds open against renaming or
    // that carries what a new file cannot be given (data streams of its own,
    // encryption). The rest of what the player had (owner, permissions,
    // access list) is given to the new file itself, which may be refused:
    // OutputFile::takeAttributesOf.
    bool replaceable = true;
};

// How many archives the native file layers read at once. A disk, even a
// spinning one, serves many requests at once faster than one after the
// other, since it orders them itself: with the cache cold, a large folder
// reads about two and a half times as fast with 16 requests in flight as
// with one. More gain little on the disk and cost on a warm cache, where
// every thread beyond the cores only adds its stack and its switches; 16
// open archives stay far below any limit on open files.
inline constexpr unsigned DiskReadsInFlight = 16;

// What others may do with a file while it is open for reading.
enum class Sharing {
    // pod.ini: a game that holds it open for writing refuses the open (code
    // 32) rather than letting the list be read half-written.
    ReadersOnly,
    // Pod archives: read without locking them against anyone.
    Everyone,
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

// A file open for writing from its start. Destroying it closes the file
// without reporting; call close() to have a failure reported.
class OutputFile {
public:
    virtual ~OutputFile() = default;

    // Writes all of bytes at the current position; a short write is a full
    // disk (code 101).
    virtual void write(std::string_view bytes) = 0;

    // Makes room on the disk for size bytes without changing the file's size
    // or content, so that a full disk refuses before anything is overwritten.
    // Where the file system cannot set room aside, nothing happens.
    virtual void reserve(std::uint64_t size) = 0;

    // Cuts the file to size bytes.
    virtual void truncate(std::uint64_t size) = 0;

    // Returns only once the file's content has reached the disk.
    virtual void sync() = 0;

    // Gives this new file, made to take the place of the file at original,
    // what the player had of that one: on POSIX its owner, group and
    // permissions, on Windows its owner, access list, attributes and creation
    // time. Code 5 when the platform does not let this process give it all.
    virtual void takeAttributesOf(const std::string& original) = 0;

    virtual void close() = 0;
};

// An open folder, held so that renames in it can be made durable.
class FolderHandle {
public:
    virtual ~FolderHandle() = default;

    // Returns only once the folder's entries have reached the disk. A file
    // system that cannot sync a folder at all gives nothing to wait for.
    virtual void sync() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Every entry of a folder, or the code of the failure to list it.
    virtual FolderListing listFolder(const std::string& path) = 0;

    // What the path names now; never throws (an unreadable path is Missing).
    virtual EntryKind kindOf(const std::string& path) = 0;

    // Whether the platform finds a file by its own rules for letter case
    // (Windows: every letter folds, trailing dots and blanks are dropped).
    // The existence test then asks the platform for any name the folder's
    // listing does not spell exactly, since those rules are the game's.
    virtual bool findsNamesByItsOwnRules() const { return false; }

    // Opens a regular file for reading; anything else is refused with code 5
    // rather than opened, so that a FIFO can never block the program. Where
    // the platform has no share modes, sharing changes nothing.
    virtual std::unique_ptr<InputFile> openForReading(const std::string& path, Sharing sharing) = 0;

    // How many files the load may have open and be reading at once, each on
    // a thread of its own. 1, the default, for a layer that must be used from
    // one thread; a layer that says more must let openForReading and the
    // files it gives be used from several threads at once.
    virtual unsigned readsInFlight() const { return 1; }

    // --- What the save is built from (ReplaceContent.h) ---

    // The file a write to path reaches: path itself, or, where path is a
    // symbolic link, the file at the end of its chain, so that the link
    // survives a replacement; on Windows, for a game under Program Files,
    // the copy Windows keeps of it for the player, where the game reads that
    // one (Win32FileSystem.h).
    virtual std::string finalPath(const std::string& path) = 0;

    // What the save must know of a file; kind is Missing when there is none.
    virtual FileFacts inspect(const std::string& path) = 0;

    // Creates a file that must not exist yet, readable and writable by
    // everyone the process's defaults allow. Code 5 when the folder refuses.
    virtual std::unique_ptr<OutputFile> createNew(const std::string& path) = 0;

    // Opens an existing regular file for writing, keeping its content until
    // it is overwritten or cut.
    virtual std::unique_ptr<OutputFile> openForOverwrite(const std::string& path) = 0;

    // Renames from to to in one step, replacing to if it exists: no moment
    // sees neither file. Code 5 or 32 when to may not be replaced, or not
    // now: another program holds it open, or it may be written but not
    // removed.
    virtual void renameOver(const std::string& from, const std::string& to) = 0;

    virtual void remove(const std::string& path) = 0;

    virtual std::unique_ptr<FolderHandle> openFolder(const std::string& path) = 0;
};

} // namespace mountlist
