#pragma once

// A file layer for tests that models what a power cut leaves of the changes
// made through it. Every call goes on to another layer, so the platform's own
// primitives do the work and the folder on disk shows what the running
// program sees, as a page cache would; beside that the model keeps, per file
// and per folder, what has reached the disk by one platform's rules. After
// the cut it lists every state the disk may come back in and can put the
// folder into any of them, so that a test reopens pod.ini as the next start
// would. Nothing of it is in the product.
//
// What the model takes for granted on every platform:
// - A sector of 512 bytes is written whole or not at all.
// - A file's data and size are durable once the file is synced. Until then
//   each sector whose bytes changed holds, after a cut, its durable bytes or
//   its latest ones, independently of the other sectors (so a write may be
//   kept whole, lost whole, cut at a sector or kept in scattered sectors), and
//   the size is any size the file had since its last sync. Bytes past the
//   durable size that no kept sector covers read as zeros.
// - Changes of names in one folder reach the disk in the order they were
//   made, as a file system's journal commits them: a cut keeps the durable
//   names and a prefix of the changes made since.
// - A file the model has not seen change is durable as it is.
// What each platform adds is in DurabilityRules below, and only there.

#include "FileSystemWrapper.h"

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mountlist::testing {

// When a change of names becomes durable, the part in which the platforms'
// promises differ. A changed mapping of the save's primitives is a change
// here.
struct DurabilityRules {
    const char* name = "";
    // A folder's sync makes every name created, renamed or removed in it
    // durable.
    bool folderSyncKeepsNames = false;
    // A rename is durable when it returns, and with it every earlier change
    // of names in its folder (they come first in the journal).
    bool renameWritesThrough = false;
};

// PosixFileSystem: write and ftruncate change a file, fsync makes its data
// and size durable but not its name; open with O_CREAT | O_EXCL, rename and
// unlink change names, which fsync of the folder makes durable.
inline constexpr DurabilityRules PosixRules {"POSIX", true, false};

// Win32FileSystem: WriteFile and the end-of-file information change a file,
// FlushFileBuffers makes its data and size durable; CreateFileW with
// CREATE_NEW and DeleteFileW change names with nothing of their own to make
// them durable; MoveFileExW with MOVEFILE_WRITE_THROUGH returns once the
// rename is on the disk. The folder handle's sync does nothing: Windows has
// no call that flushes a folder's entries. The new file's owner, access list
// and attributes (SetSecurityInfo, SetFileInformationByHandle with the basic
// information) are given before its data is written and change no bytes; a
// rename refused because another program holds pod.ini open changes nothing,
// and the save writes in place. The rename is MoveFileExW's, not
// ReplaceFileW's: ReplaceFileW moves the old file aside and the new one in
// by two renames, with no write-through (docs/windows.md).
inline constexpr DurabilityRules Win32Rules {"Windows", false, true};

// Thrown by every operation once the power is off. Not an IoError, so that
// nothing in the core takes it for a failure to clean up after.
class PowerCut : public std::exception {
public:
    const char* what() const noexcept override { return "power cut"; }
};

// One state the disk may come back in after the cut.
struct Survivor {
    // What was kept, for messages.
    std::string description;
    // Every path the model tracked: its bytes, or nothing where no file has
    // that name.
    std::map<std::string, std::optional<std::string>> files;
};

class PowerCutFileSystem final : public FileSystemWrapper {
public:
    PowerCutFileSystem(FileSystem& inner, const DurabilityRules& rules);
    ~PowerCutFileSystem() override;

    // Takes a file's present content (or its absence) as durable, so that
    // every survivor holds it and restore() puts it back, even where the
    // operations before the cut never touched it. Not an operation.
    void track(const std::string& path) { fileAt(path); }

    // The power goes off once this many more operations have run: the next
    // one throws PowerCut, and so does every one after it.
    void cutAfter(int operations);
    // The power goes off now.
    void cut();
    bool powerIsOff() const { return m_off; }

    // The operations that ran, in order, each as its name and path
    // ("rename .pod.ini.tamsel-save over pod.ini"), with the error of one
    // that failed.
    const std::vector<std::string>& operations() const { return m_operations; }

    // Every state the disk may come back in after a cut now, each once.
    std::vector<Survivor> survivors() const;

    // The power is back: puts each file the model tracked into the
    // survivor's state through the inner layer and leaves every other file
    // alone.
    void restore(const Survivor& survivor);

    FolderListing listFolder(const std::string& path) override;
    std::unique_ptr<InputFile> openForReading(const std::string& path, Sharing sharing) override;
    std::string finalPath(const std::string& path) override;
    FileFacts inspect(const std::string& path) override;
    std::unique_ptr<OutputFile> createNew(const std::string& path) override;
    std::unique_ptr<OutputFile> openForOverwrite(const std::string& path) override;
    void renameOver(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    std::unique_ptr<FolderHandle> openFolder(const std::string& path) override;

private:
    class Output;
    class Folder;

    // A file's content, as the disk holds it and as the program sees it.
    struct FileState {
        std::string durable;
        std::string latest;
        std::set<std::uint64_t> sizes; // every size since the last sync
    };

    struct NameChange {
        std::optional<std::string> removed; // the name that goes
        std::optional<std::string> added; // the name that comes, for file
        int file = -1;
    };

    // Names are whole paths, as the core spells them.
    struct FolderState {
        std::map<std::string, int> durable;
        std::map<std::string, int> latest;
        std::vector<NameChange> pending; // since the names were last durable
        std::set<std::string> known; // every path seen, present or not
    };

    // Counts an operation, or throws PowerCut when the power is off or goes
    // off now.
    void begin(std::string operation);
    FolderState& folderOf(const std::string& path);
    // The file a path names now, or -1. A path seen for the first time is
    // read through the inner layer and taken as durable.
    int fileAt(const std::string& path);
    void changeNames(const std::string& folder, NameChange change);
    void makeNamesDurable(FolderState& folder);

    const DurabilityRules& m_rules;
    std::optional<int> m_cutAfter;
    bool m_off = false;
    std::vector<std::string> m_operations;
    std::vector<FileState> m_files;
    std::map<std::string, FolderState> m_folders;
};

} // namespace mountlist::testing
