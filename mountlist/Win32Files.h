#pragma once

// Files and folders on Windows, for Win32FileSystem: the handles, the file
// objects the layer hands out, the folder listing and what an entry is.
// Every call goes through a Win32Calls. Includes <windows.h>.

#include "FileSystem.h"
#include "Win32Calls.h"
#include "Win32Errors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mountlist {

inline constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle a call opened, closed by Close on every path out of a function
// unless released, through the calls that opened it. Whether the open
// succeeded is told by its error, as for every call of Win32Calls, whatever
// a failed open leaves as the handle (INVALID_HANDLE_VALUE, or nullptr).
template <Win32Status (Win32Calls::*Close)(HANDLE)>
class Win32Owned {
public:
    Win32Owned(Win32Result<HANDLE> opened, Win32Calls& calls)
        : m_opened(opened)
        , m_calls(&calls)
    {
    }
    ~Win32Owned() { reset(Closed); }
    Win32Owned(const Win32Owned&) = delete;
    Win32Owned& operator=(const Win32Owned&) = delete;

    bool valid() const { return m_opened.error == ERROR_SUCCESS; }
    // Why the open failed.
    DWORD error() const { return m_opened.error; }
    // Throws the IoError of an open that failed.
    void require() const
    {
        if (!valid())
            failWithWin32Error(m_opened.error);
    }
    HANDLE get() const { return m_opened.value; }
    HANDLE release() { return std::exchange(m_opened, Closed).value; }
    void reset(Win32Result<HANDLE> opened)
    {
        if (valid())
            (void)(m_calls->*Close)(m_opened.value);
        m_opened = opened;
    }
    // Closes and reports the failure; the handle is gone either way.
    void close()
    {
        if (const auto opened = std::exchange(m_opened, Closed); opened.error == ERROR_SUCCESS)
            requireSuccess((m_calls->*Close)(opened.value));
    }

private:
    inline static const Win32Result<HANDLE> Closed {INVALID_HANDLE_VALUE, ERROR_INVALID_HANDLE};

    Win32Result<HANDLE> m_opened;
    Win32Calls* m_calls;
};

using Win32Handle = Win32Owned<&Win32Calls::CloseHandle>;
// A search of FindFirstFileExW or FindFirstStreamW.
using Win32FindHandle = Win32Owned<&Win32Calls::FindClose>;

// CreateFileW for a file or folder that exists, with the arguments the layer
// passes the same.
Win32Result<HANDLE> openExisting(Win32Calls& calls, const std::wstring& name, DWORD access, DWORD share,
    DWORD flags = FILE_ATTRIBUTE_NORMAL);

EntryKind kindOfAttributes(DWORD attributes);
// A symbolic link or junction carries its own attributes; what it points to
// is found only by opening it. A link that leads nowhere is Other, like a
// dangling link on POSIX.
EntryKind kindBehindLink(Win32Calls& calls, const std::wstring& path);
// What a path names now, Missing where it cannot be asked.
EntryKind kindOfPath(Win32Calls& calls, const std::wstring& path);

// The size of an open file, which must be a file on a disk: devices ("CON",
// "NUL", a COM port) open through file names too. Anything else, a folder
// among them, is refused with code 5.
std::uint64_t sizeOfDiskFile(Win32Calls& calls, const Win32Handle& file);

// The file objects the layer hands out, taking over an open handle; an
// output file also keeps the name it was opened by.
std::unique_ptr<InputFile> makeWin32InputFile(Win32Calls& calls, HANDLE file, std::uint64_t size);
std::unique_ptr<OutputFile> makeWin32OutputFile(Win32Calls& calls, HANDLE file, std::wstring path);
std::unique_ptr<FolderHandle> makeWin32FolderHandle();

// Lists one folder of the disk into entries, and the wide names beside them
// where names is given (the VirtualStore's union compares them).
void listFolderAt(Win32Calls& calls, const std::wstring& folderPath, std::vector<FolderEntry>& entries,
    std::vector<std::wstring>* names);

} // namespace mountlist
