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

// Closes a handle on every path out of a function unless released, through
// the calls that opened it.
class Win32Handle {
public:
    Win32Handle(HANDLE handle, Win32Calls& calls)
        : m_handle(handle)
        , m_calls(&calls)
    {
    }
    ~Win32Handle() { reset(INVALID_HANDLE_VALUE); }
    Win32Handle(const Win32Handle&) = delete;
    Win32Handle& operator=(const Win32Handle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle)
    {
        if (valid())
            (void)m_calls->CloseHandle(m_handle);
        m_handle = handle;
    }
    // Closes and reports the failure; the handle is gone either way.
    void close();

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    Win32Calls* m_calls;
};

// A search of FindFirstFileExW or FindFirstStreamW, ended on every path out.
class Win32FindHandle {
public:
    Win32FindHandle(HANDLE handle, Win32Calls& calls)
        : m_handle(handle)
        , m_calls(calls)
    {
    }
    ~Win32FindHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            (void)m_calls.FindClose(m_handle);
    }
    Win32FindHandle(const Win32FindHandle&) = delete;
    Win32FindHandle& operator=(const Win32FindHandle&) = delete;

    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    Win32Calls& m_calls;
};

EntryKind KindOfAttributes(DWORD attributes);
// A symbolic link or junction carries its own attributes; what it points to
// is found only by opening it. A link that leads nowhere is Other, like a
// dangling link on POSIX.
EntryKind KindBehindLink(Win32Calls& calls, const std::wstring& path);
// What a path names now, Missing where it cannot be asked.
EntryKind KindOfPath(Win32Calls& calls, const std::wstring& path);

// The size of an open file, which must be a file on a disk: devices ("CON",
// "NUL", a COM port) open through file names too. Anything else, a folder
// among them, is refused with code 5.
std::uint64_t SizeOfDiskFile(Win32Calls& calls, const Win32Handle& file);

// The file objects the layer hands out, taking over an open handle; an
// output file also keeps the name it was opened by.
std::unique_ptr<InputFile> MakeWin32InputFile(Win32Calls& calls, HANDLE file, std::uint64_t size);
std::unique_ptr<OutputFile> MakeWin32OutputFile(Win32Calls& calls, HANDLE file, std::wstring path);
std::unique_ptr<FolderHandle> MakeWin32FolderHandle();

// Lists one folder of the disk into entries, and the wide names beside them
// where names is given (the VirtualStore's union compares them).
void ListFolderAt(Win32Calls& calls, const std::wstring& folderPath, std::vector<FolderEntry>& entries,
    std::vector<std::wstring>* names);

} // namespace mountlist
