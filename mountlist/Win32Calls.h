#pragma once

// The Windows calls through which the file layer inspects and changes files
// for a save, and decides where a game under Program Files keeps its list.
// Only Win32FileSystem.cpp and the Windows tests include this header: it
// brings in <windows.h>.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <aclapi.h>

namespace mountlist {

// One virtual function for each call, named and typed as in Windows, each
// reporting as Windows does (a return value, and GetLastError or an error
// code returned). The layer makes its save-side calls through an object of
// this class, which makes the real ones; a test derives from it to record
// the calls in order and to give the answers that Wine cannot (an access
// list of the file's own, a refused owner, a token with virtualisation).
// The load's reads call Windows directly.
class Win32Calls {
public:
    virtual ~Win32Calls() = default;

    virtual HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
        DWORD disposition, DWORD flags, HANDLE templateFile)
    {
        return ::CreateFileW(name, access, share, security, disposition, flags, templateFile);
    }
    virtual BOOL CloseHandle(HANDLE handle) { return ::CloseHandle(handle); }
    virtual DWORD GetFileAttributesW(const wchar_t* name) { return ::GetFileAttributesW(name); }
    virtual BOOL GetFileAttributesExW(const wchar_t* name, GET_FILEEX_INFO_LEVELS level, void* info)
    {
        return ::GetFileAttributesExW(name, level, info);
    }
    virtual DWORD GetFileType(HANDLE file) { return ::GetFileType(file); }
    virtual BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info)
    {
        return ::GetFileInformationByHandle(file, info);
    }
    virtual BOOL GetVolumeInformationByHandleW(HANDLE file, DWORD* flags)
    {
        return ::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, flags, nullptr, 0);
    }
    virtual HANDLE FindFirstStreamW(const wchar_t* name, WIN32_FIND_STREAM_DATA* data)
    {
        return ::FindFirstStreamW(name, FindStreamInfoStandard, data, 0);
    }
    virtual BOOL FindNextStreamW(HANDLE find, WIN32_FIND_STREAM_DATA* data) { return ::FindNextStreamW(find, data); }
    virtual BOOL FindClose(HANDLE find) { return ::FindClose(find); }
    // The security descriptor comes back in memory of LocalAlloc's, which
    // the caller frees with LocalFree.
    virtual DWORD GetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID* owner, PACL* dacl,
        PSECURITY_DESCRIPTOR* descriptor)
    {
        return ::GetSecurityInfo(file, SE_FILE_OBJECT, what, owner, nullptr, dacl, nullptr, descriptor);
    }
    virtual DWORD SetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID owner, PACL dacl)
    {
        return ::SetSecurityInfo(file, SE_FILE_OBJECT, what, owner, nullptr, dacl, nullptr);
    }
    virtual BOOL SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info, DWORD size)
    {
        return ::SetFileInformationByHandle(file, kind, info, size);
    }
    virtual BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) { return ::GetFileSizeEx(file, size); }
    virtual BOOL WriteFile(HANDLE file, const void* bytes, DWORD size, DWORD* written)
    {
        return ::WriteFile(file, bytes, size, written, nullptr);
    }
    virtual BOOL FlushFileBuffers(HANDLE file) { return ::FlushFileBuffers(file); }
    virtual BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags)
    {
        return ::MoveFileExW(from, to, flags);
    }
    virtual BOOL DeleteFileW(const wchar_t* name) { return ::DeleteFileW(name); }
    virtual BOOL CreateDirectoryW(const wchar_t* name) { return ::CreateDirectoryW(name, nullptr); }
};

// The calls of the running Windows.
Win32Calls& SystemCalls();

} // namespace mountlist
