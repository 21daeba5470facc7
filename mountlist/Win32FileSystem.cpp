#include "Win32FileSystem.h"

#include "IoError.h"
#include "NativeFileSystem.h"
#include "Win32Calls.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include <initguid.h> // the known folders' ids are defined here, not in a library

#include <knownfolders.h>
#include <shlobj.h>

namespace mountlist {

// How GetLastError values become IoError codes. Windows' own codes are the
// ones the user's messages were written for, so they pass through unchanged;
// only a full disk, which Windows reports in two ways, becomes the file
// layer's own code.
//
//   ERROR_FILE_NOT_FOUND          2  "File not found"
//   ERROR_PATH_NOT_FOUND          3  "Invalid filename"
//   ERROR_TOO_MANY_OPEN_FILES     4  "Too many open files"
//   ERROR_ACCESS_DENIED           5  "File access denied"
//   ERROR_SHARING_VIOLATION      32  "I/O error 32" (held by another program)
//   ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
//                               101  "Disk full"
//   anything else n               n  "I/O error n"
//
// Besides these, a write that the disk takes short is 101 and a read that
// ends before the bytes asked for is 100, as in the POSIX layer.
int CodeForWin32Error(unsigned long error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return IoCode::DiskFull;
    default:
        // Codes above INT_MAX do not come from GetLastError; they would read
        // as negative numbers but still name the failure.
        return static_cast<int>(error);
    }
}

Win32Calls& SystemCalls()
{
    static Win32Calls calls;
    return calls;
}

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void fail(DWORD error)
{
    throw IoError(CodeForWin32Error(error));
}

[[noreturn]] void failWithLastError()
{
    fail(::GetLastError());
}

// Paths reach the layer as ANSI byte strings, as pod.ini holds its names, and
// are converted the way the "A" functions of Windows convert them: with the
// ANSI code page and no error checks, so that a name finds the file the game
// finds by it. A NUL byte ends the name there, as it does for those
// functions.
std::wstring widen(const std::string& path)
{
    const int length = static_cast<int>(std::min(std::strlen(path.c_str()), std::size_t(INT_MAX)));
    if (length == 0)
        return {};
    const int wideLength = ::MultiByteToWideChar(CP_ACP, 0, path.data(), length, nullptr, 0);
    if (wideLength <= 0)
        failWithLastError();
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, path.data(), length, wide.data(), wideLength);
    return wide;
}

// The ANSI spelling of a name found in a folder; false when the code page
// cannot spell it, so that no byte string can open the file again. Best-fit
// replacements are refused too: they would spell another name ("a" for
// "\u0101"), possibly that of another file.
bool narrow(const wchar_t* name, std::string& result)
{
    const int wideLength = static_cast<int>(std::wcslen(name));
    result.clear();
    if (wideLength == 0)
        return true;
    const bool utf8 = ::GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int length = ::WideCharToMultiByte(CP_ACP, flags, name, wideLength, nullptr, 0, nullptr, usedDefaultOut);
    if (length <= 0)
        return false;
    result.resize(static_cast<std::size_t>(length));
    ::WideCharToMultiByte(CP_ACP, flags, name, wideLength, result.data(), length, nullptr, usedDefaultOut);
    return !usedDefault;
}

// Closes a handle on every path out of a function unless released, through
// the calls that opened it.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE, Win32Calls& calls = SystemCalls())
        : m_handle(handle)
        , m_calls(&calls)
    {
    }
    ~Handle()
    {
        if (valid())
            m_calls->CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle)
    {
        if (valid())
            m_calls->CloseHandle(m_handle);
        m_handle = handle;
    }
    // Closes and reports the failure; the handle is gone either way.
    void close()
    {
        const HANDLE handle = std::exchange(m_handle, INVALID_HANDLE_VALUE);
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr && !m_calls->CloseHandle(handle))
            failWithLastError();
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    Win32Calls* m_calls;
};

// Memory that Windows' security functions hand out.
struct LocalFreer {
    void operator()(void* memory) const { ::LocalFree(memory); }
};
using LocalMemory = std::unique_ptr<void, LocalFreer>;

class FindHandle {
public:
    explicit FindHandle(HANDLE handle)
        : m_handle(handle)
    {
    }
    ~FindHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::FindClose(m_handle);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

std::uint64_t sizeOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// Devices ("CON", "NUL", a COM port) open through file names too; only a
// file on a disk is a file here.
void requireDiskFile(Win32Calls& calls, const Handle& file, BY_HANDLE_FILE_INFORMATION& info)
{
    if (calls.GetFileType(file.get()) != FILE_TYPE_DISK)
        throw IoError(IoCode::AccessDenied);
    if (!calls.GetFileInformationByHandle(file.get(), &info))
        failWithLastError();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw IoError(IoCode::AccessDenied);
}

EntryKind kindOfAttributes(DWORD attributes)
{
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? EntryKind::Folder : EntryKind::RegularFile;
}

// A symbolic link or junction carries its own attributes; what it points to
// is found only by opening it. A link that leads nowhere is Other, like a
// dangling link on POSIX.
EntryKind kindBehindLink(const std::wstring& path)
{
    Handle target(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!target.valid() || !::GetFileInformationByHandle(target.get(), &info))
        return EntryKind::Other;
    return kindOfAttributes(info.dwFileAttributes);
}

EntryKind kindOfPath(const std::wstring& path)
{
    if (path.empty())
        return EntryKind::Missing;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return EntryKind::Missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return kindBehindLink(path);
    return kindOfAttributes(attributes);
}

// ReadFile and WriteFile take at most a DWORD of bytes at a time.
constexpr std::size_t MaxChunk = 1u << 30;

class Win32InputFile final : public InputFile {
public:
    Win32InputFile(HANDLE handle, std::uint64_t size)
        : m_file(handle)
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
        if (!::ReadFile(m_file.get(), into, static_cast<DWORD>(std::min(size, MaxChunk)), &n, &at)) {
            const DWORD error = ::GetLastError();
            // A read at the end of a file reports the end as an error when
            // it names its offset.
            if (error == ERROR_HANDLE_EOF)
                return 0;
            fail(error);
        }
        return n;
    }

    Handle m_file;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

// Whether an access list holds entries of its own, not only those the
// folder hands down.
bool hasOwnEntries(ACL* list)
{
    for (DWORD i = 0; i < list->AceCount; ++i) {
        void* entry = nullptr;
        if (::GetAce(list, i, &entry) && !(static_cast<ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE))
            return true;
    }
    return false;
}

// What Windows answers when a security descriptor may not be given: the
// new file cannot be the file the player had, and the save writes in place.
bool isRefusal(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD || error == ERROR_INVALID_OWNER
        || error == ERROR_NOT_SUPPORTED;
}

class Win32OutputFile final : public OutputFile {
public:
    Win32OutputFile(HANDLE handle, Win32Calls& calls)
        : m_file(handle, calls)
        , m_calls(calls)
    {
    }

    void write(std::string_view bytes) override
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, MaxChunk));
            if (!m_calls.WriteFile(m_file.get(), bytes.data() + done, chunk, &n))
                failWithLastError();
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
        if (!m_calls.GetFileSizeEx(m_file.get(), &current))
            failWithLastError();
        if (size <= static_cast<std::uint64_t>(current.QuadPart)
            || size > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
            return;
        FILE_ALLOCATION_INFO allocation {};
        allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
        if (m_calls.SetFileInformationByHandle(m_file.get(), FileAllocationInfo, &allocation, sizeof allocation))
            return;
        const DWORD error = ::GetLastError();
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION
            && error != ERROR_CALL_NOT_IMPLEMENTED)
            fail(error);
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
        if (!m_calls.SetFileInformationByHandle(m_file.get(), FileEndOfFileInfo, &end, sizeof end))
            failWithLastError();
    }

    void sync() override
    {
        if (!m_calls.FlushFileBuffers(m_file.get()))
            failWithLastError();
    }

    // What the player had of the old file, where a new file can be given it
    // without privileges: its owner (when it is this process's user or
    // another owner the token may give), its access list, its hidden,
    // system, archive and not-indexed attributes and its creation time.
    // Read-only never reaches this point (the save refuses such a file); a
    // compression the new file does not share, like the other things a new
    // file cannot be given (FileFacts::replaceable), sends the save to the
    // old file itself. The audit list and the integrity label need
    // privileges to read and are not copied.
    void takeAttributesOf(const std::string& original) override
    {
        Handle old(m_calls.CreateFileW(widen(original).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, ShareAll,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
            m_calls);
        if (!old.valid())
            failWithLastError();
        BY_HANDLE_FILE_INFORMATION oldInfo;
        BY_HANDLE_FILE_INFORMATION ownInfo;
        if (!m_calls.GetFileInformationByHandle(old.get(), &oldInfo)
            || !m_calls.GetFileInformationByHandle(m_file.get(), &ownInfo))
            failWithLastError();
        if ((oldInfo.dwFileAttributes ^ ownInfo.dwFileAttributes) & FILE_ATTRIBUTE_COMPRESSED)
            throw IoError(IoCode::AccessDenied);
        // A file system that keeps no access lists (FAT) has none to lose.
        DWORD volume = 0;
        if (!m_calls.GetVolumeInformationByHandleW(m_file.get(), &volume) || (volume & FILE_PERSISTENT_ACLS))
            takeSecurityOf(old);

        constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
            | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        FILE_BASIC_INFO basic {}; // zero times leave them unchanged
        basic.CreationTime.LowPart = oldInfo.ftCreationTime.dwLowDateTime;
        basic.CreationTime.HighPart = static_cast<LONG>(oldInfo.ftCreationTime.dwHighDateTime);
        basic.FileAttributes = oldInfo.dwFileAttributes & kept;
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!m_calls.SetFileInformationByHandle(m_file.get(), FileBasicInfo, &basic, sizeof basic))
            failWithLastError();
    }

    void close() override { m_file.close(); }

private:
    // An access list made only of what the folder hands
    // down is the new file's already, since it lies in the same folder;
    // any other, or one protected from the folder's, is copied whole, with
    // its protection, and Windows hands down the folder's entries again
    // where the old one took them.
    void takeSecurityOf(const Handle& old)
    {
        PSID oldOwner = nullptr;
        ACL* oldList = nullptr;
        PSECURITY_DESCRIPTOR oldDescriptor = nullptr;
        DWORD error = m_calls.GetSecurityInfo(old.get(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
            &oldOwner, &oldList, &oldDescriptor);
        if (error != ERROR_SUCCESS)
            throw IoError(isRefusal(error) ? IoCode::AccessDenied : CodeForWin32Error(error));
        const LocalMemory oldHeld(oldDescriptor);
        PSID ownOwner = nullptr;
        PSECURITY_DESCRIPTOR ownDescriptor = nullptr;
        error = m_calls.GetSecurityInfo(m_file.get(), OWNER_SECURITY_INFORMATION, &ownOwner, nullptr, &ownDescriptor);
        if (error != ERROR_SUCCESS)
            fail(error);
        const LocalMemory ownHeld(ownDescriptor);

        if (oldOwner && ownOwner && !::EqualSid(oldOwner, ownOwner)) {
            error = m_calls.SetSecurityInfo(m_file.get(), OWNER_SECURITY_INFORMATION, oldOwner, nullptr);
            if (error != ERROR_SUCCESS)
                throw IoError(isRefusal(error) ? IoCode::AccessDenied : CodeForWin32Error(error));
        }

        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        if (!::GetSecurityDescriptorControl(oldDescriptor, &control, &revision))
            failWithLastError();
        const bool isProtected = (control & SE_DACL_PROTECTED) != 0 || !oldList;
        if (!isProtected && !hasOwnEntries(oldList))
            return;
        const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
            | (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
        error = m_calls.SetSecurityInfo(m_file.get(), what, nullptr, oldList);
        if (error != ERROR_SUCCESS)
            throw IoError(isRefusal(error) ? IoCode::AccessDenied : CodeForWin32Error(error));
    }

    Handle m_file;
    Win32Calls& m_calls;
};

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns only once the rename has
// reached the disk, so there is no folder left to sync: Windows has no call
// that flushes a folder's entries on their own.
class Win32FolderHandle final : public FolderHandle {
public:
    void sync() override { }
};

// Lists one folder of the disk into entries, and the wide names beside them
// where names is given (the VirtualStore's union compares them).
void listAt(const std::wstring& folderPath, std::vector<FolderEntry>& entries, std::vector<std::wstring>* names)
{
    std::wstring pattern = folderPath;
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    FindHandle find(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
        FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE) {
        // "Nothing matches *": a drive's root folder, which has no "." or
        // "..", when it is empty. A missing folder is ERROR_PATH_NOT_FOUND.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return;
        failWithLastError();
    }
    const std::wstring folder = pattern.substr(0, pattern.size() - 1);
    do {
        if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0)
            continue;
        FolderEntry entry;
        const bool spelled = narrow(data.cFileName, entry.name);
        entry.hidden = (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        if (!spelled)
            entry.kind = EntryKind::Other; // no pod.ini line can name it, so it is never offered
        else if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            entry.kind = kindBehindLink(folder + data.cFileName);
        else
            entry.kind = kindOfAttributes(data.dwFileAttributes);
        entries.push_back(std::move(entry));
        if (names)
            names->push_back(data.cFileName);
    } while (::FindNextFileW(find.get(), &data));
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        fail(error);
}

// A name as Windows compares file names, letter case aside.
std::wstring caseBlind(std::wstring name)
{
    if (!name.empty())
        ::CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

bool equalCaseBlind(const wchar_t* a, std::size_t size, const std::wstring& b)
{
    return size == b.size()
        && ::CompareStringOrdinal(a, static_cast<int>(size), b.data(), static_cast<int>(size), TRUE) == CSTR_EQUAL;
}

// The full path Windows makes of a path: relative to the current folder,
// "." and ".." gone, "/" as "\". A short name (PROGRA~2) is spelled long,
// where the path exists, so that it is compared as the folder it names.
std::wstring fullPathOf(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return path;
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    if (full.find(L'~') == std::wstring::npos)
        return full;
    std::wstring longPath(full.size() + MAX_PATH, L'\0');
    const DWORD n = ::GetLongPathNameW(full.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
    if (n == 0 || n >= longPath.size())
        return full;
    longPath.resize(n);
    return longPath;
}

std::wstring withoutTrailingSeparator(std::wstring path)
{
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

std::optional<std::wstring> knownFolder(const KNOWNFOLDERID& id)
{
    wchar_t* path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::wstring> folder;
    if (SUCCEEDED(result) && path && *path)
        folder = withoutTrailingSeparator(path);
    ::CoTaskMemFree(path);
    return folder;
}

} // namespace

Virtualisation VirtualisationOfThisProcess()
{
    Virtualisation virtualisation;
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD allowed = 0;
        DWORD size = 0;
        virtualisation.allowed
            = ::GetTokenInformation(token, TokenVirtualizationAllowed, &allowed, sizeof allowed, &size) && allowed != 0;
        // A token that cannot tell is taken as elevated: the real files are
        // a safer guess than a view Windows may not give the game.
        TOKEN_ELEVATION elevation {};
        virtualisation.elevated = !::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)
            || elevation.TokenIsElevated != 0;
        ::CloseHandle(token);
    }
    for (const KNOWNFOLDERID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramData,
             &FOLDERID_Windows}) {
        if (auto folder = knownFolder(*id))
            virtualisation.locations.push_back(std::move(*folder));
    }
    if (auto local = knownFolder(FOLDERID_LocalAppData))
        virtualisation.store = *local + L"\\VirtualStore";
    return virtualisation;
}

Win32FileSystem::Win32FileSystem()
    : Win32FileSystem(Virtualisation {})
{
}

Win32FileSystem::Win32FileSystem(Virtualisation virtualisation)
    : Win32FileSystem(std::move(virtualisation), SystemCalls())
{
}

Win32FileSystem::Win32FileSystem(Virtualisation virtualisation, Win32Calls& calls)
    : m_virtualisation(std::move(virtualisation))
    , m_calls(calls)
{
    m_virtualisation.store = withoutTrailingSeparator(m_virtualisation.store);
    for (auto& location : m_virtualisation.locations)
        location = withoutTrailingSeparator(location);
}

// --- The game's view through the VirtualStore ---

std::optional<std::wstring> Win32FileSystem::mirrorOf(const std::wstring& path) const
{
    if (!m_virtualisation.applies() || path.empty())
        return std::nullopt;
    const std::wstring full = fullPathOf(path);
    // Only paths of a drive: the virtualised folders are on the system's.
    if (full.size() < 3 || full[1] != L':' || full[2] != L'\\')
        return std::nullopt;
    for (const auto& location : m_virtualisation.locations) {
        if (full.size() >= location.size() && equalCaseBlind(full.data(), location.size(), location)
            && (full.size() == location.size() || full[location.size()] == L'\\'))
            return m_virtualisation.store + full.substr(2);
    }
    return std::nullopt;
}

std::wstring Win32FileSystem::readPath(const std::string& path) const
{
    std::wstring wide = widen(path);
    if (auto mirror = mirrorOf(wide); mirror && kindOfPath(*mirror) != EntryKind::Missing)
        return std::move(*mirror);
    return wide;
}

bool Win32FileSystem::writingIsRefused(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!m_calls.GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return false;
    Handle file(m_calls.CreateFileW(path.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr),
        m_calls);
    return !file.valid() && ::GetLastError() == ERROR_ACCESS_DENIED;
}

// From the VirtualStore itself down: Windows makes the folders of a copy as
// it makes the copy.
void Win32FileSystem::makeFolders(const std::wstring& folder)
{
    std::size_t end = m_virtualisation.store.size();
    for (;;) {
        const std::wstring part = folder.substr(0, end);
        if (!m_calls.CreateDirectoryW(part.c_str())) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_ALREADY_EXISTS)
                fail(error);
        }
        if (end >= folder.size())
            return;
        end = folder.find(L'\\', end + 1);
        if (end == std::wstring::npos)
            end = folder.size();
    }
}

// --- Reading ---

std::vector<FolderEntry> Win32FileSystem::listFolder(const std::string& path)
{
    std::vector<FolderEntry> entries;
    const std::wstring wide = widen(path);
    const auto mirror = mirrorOf(wide);
    if (!mirror || kindOfPath(*mirror) != EntryKind::Folder) {
        listAt(wide, entries, nullptr);
        return entries;
    }
    // The game's view: the real folder's entries, each replaced by the
    // mirror's of the same name, and the mirror's others after them. A
    // folder may be in the mirror alone, where the game made it.
    std::vector<std::wstring> names;
    try {
        listAt(wide, entries, &names);
    } catch (const IoError& error) {
        if (error.code() != IoCode::FileNotFound && error.code() != IoCode::InvalidFilename)
            throw;
        entries.clear();
        names.clear();
    }
    std::unordered_map<std::wstring, std::size_t> index;
    for (std::size_t i = 0; i < names.size(); ++i)
        index.emplace(caseBlind(names[i]), i);
    std::vector<FolderEntry> mirrored;
    std::vector<std::wstring> mirroredNames;
    listAt(*mirror, mirrored, &mirroredNames);
    for (std::size_t i = 0; i < mirrored.size(); ++i) {
        const auto same = index.find(caseBlind(mirroredNames[i]));
        if (same != index.end())
            entries[same->second] = std::move(mirrored[i]);
        else
            entries.push_back(std::move(mirrored[i]));
    }
    return entries;
}

EntryKind Win32FileSystem::kindOf(const std::string& path)
{
    try {
        return kindOfPath(readPath(path));
    } catch (const IoError&) {
        return EntryKind::Missing;
    }
}

std::unique_ptr<InputFile> Win32FileSystem::openForReading(const std::string& path, Sharing sharing)
{
    const DWORD share = sharing == Sharing::ReadersOnly ? FILE_SHARE_READ : ShareAll;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder is refused with
    // ERROR_ACCESS_DENIED rather than opened.
    Handle file(::CreateFileW(readPath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        failWithLastError();
    BY_HANDLE_FILE_INFORMATION info;
    requireDiskFile(SystemCalls(), file, info);
    return std::make_unique<Win32InputFile>(file.release(), sizeOf(info));
}

// --- Saving ---

// Symbolic links are not followed: making one on Windows takes an
// administrator, so game folders do not hold pod.ini as one, and a link
// that is there is replaced by the new file, as a save by name always did
// there. Links in the folders above pod.ini are followed by Windows itself.
// Where the VirtualStore applies, the file a write reaches is the game's
// copy where there is one; where there is none, the real file, unless
// Windows refuses this process writing it, as it refuses the game, and
// then a copy to be made: its folders are made here, the copy by the save.
std::string Win32FileSystem::finalPath(const std::string& path)
{
    const std::wstring wide = widen(path);
    const auto mirror = mirrorOf(wide);
    if (!mirror)
        return path;
    if (m_calls.GetFileAttributesW(mirror->c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            fail(error);
        if (!writingIsRefused(wide))
            return path;
        makeFolders(mirror->substr(0, mirror->find_last_of(L'\\')));
    }
    // The player's profile folder may hold letters the ANSI code page
    // cannot spell; the save then cannot name the copy.
    std::string spelled;
    if (!narrow(mirror->c_str(), spelled))
        throw IoError(IoCode::InvalidFilename);
    return spelled;
}

FileFacts Win32FileSystem::inspect(const std::string& path)
{
    FileFacts facts;
    const std::wstring wide = widen(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!m_calls.GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return facts;
        fail(error);
    }
    facts.kind = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? kindBehindLink(wide)
                                                                        : kindOfAttributes(data.dwFileAttributes);
    facts.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (facts.kind != EntryKind::RegularFile)
        return facts;

    // Whether this process may write the file, and replace it, is answered
    // by trying: access lists decide it, and only an open evaluates them.
    // The opens write nothing. Asked together with the right to remove the
    // file, which the rename over it takes: a program that holds pod.ini
    // open without sharing its removal (the C library's fopen, the game)
    // answers with a sharing violation, and so does a file the player may
    // write but not remove with a refusal. Either leaves writing in place.
    // A game holding pod.ini open against writers answers the second open
    // with a sharing violation too, which stops the save here, before
    // anything is written.
    Handle file(m_calls.CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, ShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr),
        m_calls);
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            fail(error);
        facts.replaceable = false;
        file.reset(m_calls.CreateFileW(wide.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            const DWORD second = ::GetLastError();
            if (second != ERROR_ACCESS_DENIED)
                fail(second);
        }
    }
    facts.writable = file.valid();
    Handle attributesOnly(facts.writable ? INVALID_HANDLE_VALUE
                                         : m_calls.CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
        m_calls);
    const HANDLE handle = facts.writable ? file.get() : attributesOnly.get();
    if (handle == INVALID_HANDLE_VALUE)
        failWithLastError();
    BY_HANDLE_FILE_INFORMATION info;
    if (!m_calls.GetFileInformationByHandle(handle, &info))
        failWithLastError();
    // Other names would keep the old list; an encrypted file's key is the
    // player's, not a thing a new file can be given.
    if (info.nNumberOfLinks > 1 || (info.dwFileAttributes & FILE_ATTRIBUTE_ENCRYPTED))
        facts.replaceable = false;
    // Data streams of its own (a download's zone mark, a tool's notes) would
    // stay behind with the old file.
    if (facts.writable && facts.replaceable) {
        WIN32_FIND_STREAM_DATA stream;
        const HANDLE find = m_calls.FindFirstStreamW(wide.c_str(), &stream);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (std::wcscmp(stream.cStreamName, L"::$DATA") != 0)
                    facts.replaceable = false;
            } while (facts.replaceable && m_calls.FindNextStreamW(find, &stream));
            m_calls.FindClose(find);
        }
    }
    return facts;
}

// With the rights to give the new file an owner and an access list, which
// the creator of a file is granted whatever the folder hands down.
std::unique_ptr<OutputFile> Win32FileSystem::createNew(const std::string& path)
{
    const HANDLE handle = m_calls.CreateFileW(widen(path).c_str(), GENERIC_WRITE | WRITE_DAC | WRITE_OWNER, 0,
        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        failWithLastError();
    return std::make_unique<Win32OutputFile>(handle, m_calls);
}

std::unique_ptr<OutputFile> Win32FileSystem::openForOverwrite(const std::string& path)
{
    // Readers only: a game opening pod.ini while it is being overwritten is
    // refused rather than shown half a list. Another program that reads it
    // and lets others write (the C library's fopen) does not stop this.
    Handle file(m_calls.CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr),
        m_calls);
    if (!file.valid())
        failWithLastError();
    BY_HANDLE_FILE_INFORMATION info;
    requireDiskFile(m_calls, file, info);
    return std::make_unique<Win32OutputFile>(file.release(), m_calls);
}

// Windows refuses to rename over a file that another program holds open,
// whatever it shares, with ERROR_ACCESS_DENIED: code 5, which the save
// answers by writing in place.
void Win32FileSystem::renameOver(const std::string& from, const std::string& to)
{
    if (!m_calls.MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failWithLastError();
}

void Win32FileSystem::remove(const std::string& path)
{
    if (!m_calls.DeleteFileW(widen(path).c_str()))
        failWithLastError();
}

// Nothing is held open (see Win32FolderHandle); the folder is only checked,
// so that a folder that is gone fails here as it does on POSIX.
std::unique_ptr<FolderHandle> Win32FileSystem::openFolder(const std::string& path)
{
    const DWORD attributes = m_calls.GetFileAttributesW(widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        failWithLastError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw IoError(IoCode::InvalidFilename);
    return std::make_unique<Win32FolderHandle>();
}

} // namespace mountlist

namespace mountlist {

std::unique_ptr<FileSystem> MakeNativeFileSystem()
{
    return std::make_unique<Win32FileSystem>(VirtualisationOfThisProcess());
}

} // namespace mountlist
