#include "Win32FileSystem.h"

#include "IoError.h"
#include "NativeFileSystem.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <limits>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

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

namespace {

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

// Closes a handle on every path out of a function unless released.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    ~Handle()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    // Closes and reports the failure; the handle is gone either way.
    void close()
    {
        const HANDLE handle = std::exchange(m_handle, INVALID_HANDLE_VALUE);
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr && !::CloseHandle(handle))
            failWithLastError();
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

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
void requireDiskFile(const Handle& file, BY_HANDLE_FILE_INFORMATION& info)
{
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        throw IoError(IoCode::AccessDenied);
    if (!::GetFileInformationByHandle(file.get(), &info))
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

class Win32OutputFile final : public OutputFile {
public:
    explicit Win32OutputFile(HANDLE handle)
        : m_file(handle)
    {
    }

    void write(std::string_view bytes) override
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, MaxChunk));
            if (!::WriteFile(m_file.get(), bytes.data() + done, chunk, &n, nullptr))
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
        if (!::GetFileSizeEx(m_file.get(), &current))
            failWithLastError();
        if (size <= static_cast<std::uint64_t>(current.QuadPart)
            || size > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
            return;
        FILE_ALLOCATION_INFO allocation {};
        allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
        if (::SetFileInformationByHandle(m_file.get(), FileAllocationInfo, &allocation, sizeof allocation))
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
        if (!::SetFileInformationByHandle(m_file.get(), FileEndOfFileInfo, &end, sizeof end))
            failWithLastError();
    }

    void sync() override
    {
        if (!::FlushFileBuffers(m_file.get()))
            failWithLastError();
    }

    // The old file's attributes are its "mode" here (FileFacts::mode). Only
    // hidden, system, archive and not-indexed are carried over: read-only
    // never reaches this point (the save refuses such a file) and the others
    // describe how a file is stored, not what the player chose. The new file
    // takes the game folder's inherited permissions, as pod.ini did when it
    // was made there; owners and access lists are not copied, which would
    // need rights a player does not have.
    // FIXME: a pod.ini given an access list of its own loses it on a save.
    void takeAttributesOf(const FileFacts& facts) override
    {
        constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
            | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        FILE_BASIC_INFO basic {}; // zero times leave them unchanged
        basic.FileAttributes = facts.mode & kept;
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!::SetFileInformationByHandle(m_file.get(), FileBasicInfo, &basic, sizeof basic))
            failWithLastError();
    }

    void close() override { m_file.close(); }

private:
    Handle m_file;
};

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns only once the rename has
// reached the disk, so there is no folder left to sync: Windows has no call
// that flushes a folder's entries on their own.
class Win32FolderHandle final : public FolderHandle {
public:
    void sync() override { }
};

} // namespace

std::vector<FolderEntry> Win32FileSystem::listFolder(const std::string& path)
{
    std::wstring pattern = widen(path);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    FindHandle find(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
        FIND_FIRST_EX_LARGE_FETCH));
    std::vector<FolderEntry> entries;
    if (find.get() == INVALID_HANDLE_VALUE) {
        // "Nothing matches *": a drive's root folder, which has no "." or
        // "..", when it is empty. A missing folder is ERROR_PATH_NOT_FOUND.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return entries;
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
    } while (::FindNextFileW(find.get(), &data));
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        fail(error);
    return entries;
}

EntryKind Win32FileSystem::kindOf(const std::string& path)
{
    try {
        return kindOfPath(widen(path));
    } catch (const IoError&) {
        return EntryKind::Missing;
    }
}

std::unique_ptr<InputFile> Win32FileSystem::openForReading(const std::string& path, Sharing sharing)
{
    const DWORD share = sharing == Sharing::ReadersOnly ? FILE_SHARE_READ
                                                        : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder is refused with
    // ERROR_ACCESS_DENIED rather than opened.
    Handle file(::CreateFileW(widen(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        failWithLastError();
    BY_HANDLE_FILE_INFORMATION info;
    requireDiskFile(file, info);
    return std::make_unique<Win32InputFile>(file.release(), sizeOf(info));
}

// Identity: making a symbolic link on Windows takes an administrator, so game
// folders do not hold pod.ini as one, and a link that is there is replaced by
// the new file, as a save by name always did there. Links in the folders
// above pod.ini are followed by Windows itself.
std::string Win32FileSystem::finalPath(const std::string& path)
{
    return path;
}

FileFacts Win32FileSystem::inspect(const std::string& path)
{
    FileFacts facts;
    const std::wstring wide = widen(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return facts;
        fail(error);
    }
    facts.kind = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? kindBehindLink(wide)
                                                                        : kindOfAttributes(data.dwFileAttributes);
    facts.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    facts.mode = data.dwFileAttributes;
    if (facts.kind != EntryKind::RegularFile)
        return facts;

    // Whether this process may write the file is answered by trying: access
    // lists decide it, and only an open evaluates them. The open writes
    // nothing. A game holding pod.ini open for writing answers with a
    // sharing violation, which stops the save here, before anything is
    // written, instead of at the rename.
    constexpr DWORD everyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const auto open = [&](DWORD access) {
        return ::CreateFileW(wide.c_str(), access, everyone, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    Handle file(open(GENERIC_WRITE));
    facts.writable = file.valid();
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED)
            fail(error);
    }
    Handle attributesOnly(facts.writable ? INVALID_HANDLE_VALUE : open(FILE_READ_ATTRIBUTES));
    const HANDLE handle = facts.writable ? file.get() : attributesOnly.get();
    if (handle == INVALID_HANDLE_VALUE)
        failWithLastError();
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info))
        failWithLastError();
    facts.links = info.nNumberOfLinks;
    return facts;
}

std::unique_ptr<OutputFile> Win32FileSystem::createNew(const std::string& path)
{
    const HANDLE handle = ::CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        failWithLastError();
    return std::make_unique<Win32OutputFile>(handle);
}

std::unique_ptr<OutputFile> Win32FileSystem::openForOverwrite(const std::string& path)
{
    // Readers only: a game opening pod.ini while it is being overwritten is
    // refused rather than shown half a list.
    Handle file(::CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        failWithLastError();
    BY_HANDLE_FILE_INFORMATION info;
    requireDiskFile(file, info);
    return std::make_unique<Win32OutputFile>(file.release());
}

void Win32FileSystem::renameOver(const std::string& from, const std::string& to)
{
    if (!::MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failWithLastError();
}

void Win32FileSystem::remove(const std::string& path)
{
    if (!::DeleteFileW(widen(path).c_str()))
        failWithLastError();
}

// Nothing is held open (see Win32FolderHandle); the folder is only checked,
// so that a folder that is gone fails here as it does on POSIX.
std::unique_ptr<FolderHandle> Win32FileSystem::openFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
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
    return std::make_unique<Win32FileSystem>();
}

} // namespace mountlist
