#include "Win32Files.h"

#include "IoError.h"
#include "Win32CodePage.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <utility>

namespace mountlist {

Win32Result<HANDLE> openExisting(Win32Calls& calls, const std::wstring& name, DWORD access, DWORD share,
    DWORD flags)
{
    return calls.CreateFileW(name.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
}

EntryKind kindOfAttributes(DWORD attributes)
{
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? EntryKind::Folder : EntryKind::RegularFile;
}

EntryKind kindBehindLink(Win32Calls& calls, const std::wstring& path)
{
    const Win32Handle target(
        openExisting(calls, path, FILE_READ_ATTRIBUTES, ShareAll, FILE_FLAG_BACKUP_SEMANTICS), calls);
    BY_HANDLE_FILE_INFORMATION info;
    if (!target.valid() || !calls.GetFileInformationByHandle(target.get(), &info))
        return EntryKind::Other;
    return kindOfAttributes(info.dwFileAttributes);
}

EntryKind kindOfPath(Win32Calls& calls, const std::wstring& path)
{
    if (path.empty())
        return EntryKind::Missing;
    const DWORD attributes = calls.GetFileAttributesW(path.c_str()).value;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return EntryKind::Missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return kindBehindLink(calls, path);
    return kindOfAttributes(attributes);
}

// Only the standard information is asked for: GetFileInformationByHandle also
// fetches the volume's serial number, which under Wine costs more than the
// open itself, and is not needed to read an archive or to write pod.ini.
std::uint64_t sizeOfDiskFile(Win32Calls& calls, const Win32Handle& file)
{
    if (requireValue(calls.GetFileType(file.get())) != FILE_TYPE_DISK)
        throw IoError(IoCode::AccessDenied);
    FILE_STANDARD_INFO info {};
    if (const auto asked = calls.GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof info);
        !asked)
        failWithWin32Error(asked.error);
    if (info.Directory)
        throw IoError(IoCode::AccessDenied);
    return static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
}

namespace {

// ReadFile and WriteFile take at most a DWORD of bytes at a time.
constexpr std::size_t MaxChunk = 1u << 30;

// What Windows answers when a security descriptor may not be given: the new
// file cannot be the file the player had, and the save writes in place,
// which code 5 tells it to do. Any other error is the save's failure.
[[noreturn]] void failAsRefusal(DWORD error)
{
    const bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD
        || error == ERROR_INVALID_OWNER || error == ERROR_NOT_SUPPORTED;
    throw IoError(refused ? IoCode::AccessDenied : codeForWin32Error(error));
}

// Memory that Windows' security functions hand out.
class LocalMemory {
public:
    LocalMemory(void* memory, Win32Calls& calls)
        : m_memory(memory)
        , m_calls(calls)
    {
    }
    ~LocalMemory()
    {
        if (m_memory)
            m_calls.LocalFree(m_memory);
    }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;

private:
    void* m_memory;
    Win32Calls& m_calls;
};

class Win32InputFile final : public InputFile {
public:
    Win32InputFile(Win32Calls& calls, HANDLE handle, std::uint64_t size)
        : m_file({handle}, calls)
        , m_calls(calls)
        , m_size(size)
    {
    }

    std::uint64_t size() const override { return m_size; }

    void readAt(std::uint64_t offset, std::span<unsigned char> buffer) override
    {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const std::size_t n = readChunk(offset + done, buffer.data() + done, buffer.size() - done);
            if (n == 0)
                throw IoError(IoCode::ReadBeyondEnd);
            done += n;
        }
    }

    std::size_t read(std::span<char> buffer) override
    {
        const std::size_t n = readChunk(m_position, buffer.data(), buffer.size());
        m_position += n;
        return n;
    }

    void close() override { m_file.close(); }

private:
    // Every read names its offset, so that positioned reads never move the
    // sequential position, as pread leaves a POSIX file's alone.
    std::size_t readChunk(std::uint64_t offset, void* into, std::size_t size)
    {
        if (size == 0)
            return 0;
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw IoError(IoCode::ReadBeyondEnd);
        OVERLAPPED at {};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD n = 0;
        const auto read = m_calls.ReadFile(m_file.get(), into, static_cast<DWORD>(std::min(size, MaxChunk)), &n, &at);
        // A read at the end of a file reports the end as an error when it
        // names its offset.
        if (!read && read.error != ERROR_HANDLE_EOF)
            failWithWin32Error(read.error);
        return read ? n : 0;
    }

    Win32Handle m_file;
    Win32Calls& m_calls;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

class Win32OutputFile final : public OutputFile {
public:
    Win32OutputFile(Win32Calls& calls, HANDLE handle, std::wstring path)
        : m_file({handle}, calls)
        , m_calls(calls)
        , m_path(std::move(path))
    {
    }

    void write(std::string_view bytes) override
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, MaxChunk));
            requireSuccess(m_calls.WriteFile(m_file.get(), bytes.data() + done, chunk, &n));
            if (n == 0)
                throw IoError(IoCode::DiskFull);
            done += n;
        }
    }

    // Setting the allocation below the file's size would cut the file, so
    // only growth is asked for: the bytes already there have their room.
    // File systems without allocation control (FAT on some drivers, network
    // shares, Wine on some hosts) refuse the request; there is then nothing
    // to set aside.
    void reserve(std::uint64_t size) override
    {
        LARGE_INTEGER current;
        requireSuccess(m_calls.GetFileSizeEx(m_file.get(), &current));
        if (size <= static_cast<std::uint64_t>(current.QuadPart)
            || size > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
            return;
        FILE_ALLOCATION_INFO allocation {};
        allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
        const auto set
            = m_calls.SetFileInformationByHandle(m_file.get(), FileAllocationInfo, &allocation, sizeof allocation);
        if (!set && set.error != ERROR_INVALID_PARAMETER && set.error != ERROR_NOT_SUPPORTED
            && set.error != ERROR_INVALID_FUNCTION && set.error != ERROR_CALL_NOT_IMPLEMENTED)
            failWithWin32Error(set.error);
    }

    // By the end-of-file information rather than SetFilePointerEx and
    // SetEndOfFile: the write position stays where it was, as ftruncate
    // leaves it.
    void truncate(std::uint64_t size) override
    {
        if (size > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
            throw IoError(IoCode::InvalidFilename);
        FILE_END_OF_FILE_INFO end {};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        requireSuccess(m_calls.SetFileInformationByHandle(m_file.get(), FileEndOfFileInfo, &end, sizeof end));
    }

    void sync() override { requireSuccess(m_calls.FlushFileBuffers(m_file.get())); }

    // What the player had of the old file, where a new file can be given it
    // without privileges: its owner (when it is this process's user or
    // another owner the token may give), its access list, its hidden,
    // system, archive and not-indexed attributes and its creation time.
    // Read-only never reaches this point (the save refuses such a file); a
    // compression the new file does not share, like the other things a new
    // file cannot be given (FileFacts::replaceable), sends the save to the
    // old file itself. The audit list and the integrity label need
    // privileges to read and are not copied.
    //
    // Under Wine the player's file is a Unix file, whose owner, group and
    // mode Wine shows as an owner and an access list, losing the group's
    // permissions; an access list given to a file comes back as a mode of
    // Wine's making, the folder's entries mixed in (docs/windows.md, section
    // 5). There the new file takes the owner, group and mode from the old one
    // on the Unix side instead, last, since Wine turns the attributes into
    // write permissions too.
    void takeAttributesOf(const std::string& original) override
    {
        const std::wstring originalName = widenAnsi(m_calls, original);
        const Win32Handle old(
            openExisting(m_calls, originalName, READ_CONTROL | FILE_READ_ATTRIBUTES, ShareAll), m_calls);
        old.require();
        BY_HANDLE_FILE_INFORMATION oldInfo;
        BY_HANDLE_FILE_INFORMATION ownInfo;
        requireSuccess(m_calls.GetFileInformationByHandle(old.get(), &oldInfo));
        requireSuccess(m_calls.GetFileInformationByHandle(m_file.get(), &ownInfo));
        if ((oldInfo.dwFileAttributes ^ ownInfo.dwFileAttributes) & FILE_ATTRIBUTE_COMPRESSED)
            throw IoError(IoCode::AccessDenied);
        const bool wine = m_calls.wine_get_version() != nullptr;
        // A file system that keeps no access lists (FAT) has none to lose.
        DWORD volume = 0;
        if (!wine && (!m_calls.GetVolumeInformationByHandleW(m_file.get(), &volume) || (volume & FILE_PERSISTENT_ACLS)))
            takeSecurityOf(old);

        constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
            | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        FILE_BASIC_INFO basic {}; // zero times leave them unchanged
        basic.CreationTime.LowPart = oldInfo.ftCreationTime.dwLowDateTime;
        basic.CreationTime.HighPart = static_cast<LONG>(oldInfo.ftCreationTime.dwHighDateTime);
        basic.FileAttributes = oldInfo.dwFileAttributes & kept;
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        requireSuccess(m_calls.SetFileInformationByHandle(m_file.get(), FileBasicInfo, &basic, sizeof basic));
        if (wine)
            takeUnixOwnerAndModeOf(originalName);
    }

    void close() override { m_file.close(); }

private:
    // By the Unix tools, with the old file as their reference; the owner
    // first, since giving a file away clears its set-user-ID bits. A tool
    // fails where the player may not give what the old file has (another
    // owner, a group not theirs), where the tools know no --reference (a
    // BSD's), and where Wine cannot run them: the new file cannot be the
    // player's file then, and the save writes in place (code 5).
    void takeUnixOwnerAndModeOf(const std::wstring& original)
    {
        const auto from = m_calls.wine_get_unix_file_name(original.c_str());
        const auto to = m_calls.wine_get_unix_file_name(m_path.c_str());
        // Absolute names, which no tool can take for an option.
        if (from.value.rfind('/', 0) != 0 || to.value.rfind('/', 0) != 0)
            throw IoError(IoCode::AccessDenied);
        for (const char* tool : {"chown", "chmod"}) {
            if (!m_calls.wine_unix_spawnvp({tool, "-f", "--reference=" + from.value, "--", to.value}))
                throw IoError(IoCode::AccessDenied);
        }
    }

    // An access list made only of what the folder hands
    // down is the new file's already, since it lies in the same folder;
    // any other, or one protected from the folder's, is copied whole, with
    // its protection, and Windows hands down the folder's entries again
    // where the old one took them.
    void takeSecurityOf(const Win32Handle& old)
    {
        PSID oldOwner = nullptr;
        ACL* oldList = nullptr;
        PSECURITY_DESCRIPTOR oldDescriptor = nullptr;
        if (const auto got = m_calls.GetSecurityInfo(old.get(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                &oldOwner, &oldList, &oldDescriptor);
            !got)
            failAsRefusal(got.error);
        const LocalMemory oldHeld(oldDescriptor, m_calls);
        PSID ownOwner = nullptr;
        PSECURITY_DESCRIPTOR ownDescriptor = nullptr;
        requireSuccess(m_calls.GetSecurityInfo(m_file.get(), OWNER_SECURITY_INFORMATION, &ownOwner, nullptr, &ownDescriptor));
        const LocalMemory ownHeld(ownDescriptor, m_calls);

        if (oldOwner && ownOwner && !m_calls.EqualSid(oldOwner, ownOwner)) {
            if (const auto set = m_calls.SetSecurityInfo(m_file.get(), OWNER_SECURITY_INFORMATION, oldOwner, nullptr);
                !set)
                failAsRefusal(set.error);
        }

        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        requireSuccess(m_calls.GetSecurityDescriptorControl(oldDescriptor, &control, &revision));
        const bool isProtected = (control & SE_DACL_PROTECTED) != 0 || !oldList;
        if (!isProtected && !hasOwnEntries(oldList))
            return;
        const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
            | (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
        if (const auto set = m_calls.SetSecurityInfo(m_file.get(), what, nullptr, oldList); !set)
            failAsRefusal(set.error);
    }

    // Whether an access list holds entries of its own, not only those the
    // folder hands down.
    bool hasOwnEntries(ACL* list)
    {
        for (DWORD i = 0; i < list->AceCount; ++i) {
            void* entry = nullptr;
            if (m_calls.GetAce(list, i, &entry) && !(static_cast<ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE))
                return true;
        }
        return false;
    }

    Win32Handle m_file;
    Win32Calls& m_calls;
    // The name the file was opened by.
    std::wstring m_path;
};

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns only once the rename has
// reached the disk, so there is no folder left to sync: Windows has no call
// that flushes a folder's entries on their own.
class Win32FolderHandle final : public FolderHandle {
public:
    void sync() override { }
};

} // namespace

std::unique_ptr<InputFile> makeWin32InputFile(Win32Calls& calls, HANDLE file, std::uint64_t size)
{
    return std::make_unique<Win32InputFile>(calls, file, size);
}

std::unique_ptr<OutputFile> makeWin32OutputFile(Win32Calls& calls, HANDLE file, std::wstring path)
{
    return std::make_unique<Win32OutputFile>(calls, file, std::move(path));
}

std::unique_ptr<FolderHandle> makeWin32FolderHandle()
{
    return std::make_unique<Win32FolderHandle>();
}

void listFolderAt(Win32Calls& calls, const std::wstring& folderPath, std::vector<FolderEntry>& entries,
    std::vector<std::wstring>* names)
{
    std::wstring pattern = folderPath;
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    const Win32FindHandle find(calls.FindFirstFileExW(pattern.c_str(), &data), calls);
    // "Nothing matches *": a drive's root folder, which has no "." or "..",
    // when it is empty. A missing folder is ERROR_PATH_NOT_FOUND.
    if (find.error() == ERROR_FILE_NOT_FOUND)
        return;
    find.require();
    const std::wstring folder = pattern.substr(0, pattern.size() - 1);
    Win32Status next;
    do {
        if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0)
            continue;
        FolderEntry entry;
        const bool spelled = narrowToAnsi(calls, data.cFileName, entry.name);
        entry.hidden = (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        if (!spelled)
            entry.kind = EntryKind::Other; // no pod.ini line can name it, so it is never offered
        else if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            entry.kind = kindBehindLink(calls, folder + data.cFileName);
        else
            entry.kind = kindOfAttributes(data.dwFileAttributes);
        entries.push_back(std::move(entry));
        if (names)
            names->push_back(data.cFileName);
    } while ((next = calls.FindNextFileW(find.get(), &data)));
    if (next.error != ERROR_NO_MORE_FILES)
        failWithWin32Error(next.error);
}

} // namespace mountlist
