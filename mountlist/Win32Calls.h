#pragma once

// The Windows calls of the file layer: every one it makes, to read, list,
// save and decide where a game under Program Files keeps its list. Only the
// Windows file layer's own files and its tests include this header: it
// brings in <windows.h>.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <aclapi.h>

#include <string>
#include <vector>

namespace mountlist {

// What a call that only succeeds or fails answers, with the error Windows
// gave for a failure right after it (GetLastError, or the code the call
// returns), so that nothing reads it later, when another call may have
// changed it.
struct [[nodiscard]] Win32Status {
    bool succeeded = true;
    DWORD error = ERROR_SUCCESS;

    explicit operator bool() const { return succeeded; }
};

// What a call that gives a value answers. The error tells success, as for
// a Win32Status; a failed call's value is what Windows returns for a
// failure (INVALID_HANDLE_VALUE, INVALID_FILE_ATTRIBUTES, 0).
template <class Value>
struct [[nodiscard]] Win32Result {
    Value value {};
    DWORD error = ERROR_SUCCESS;
};

// One virtual function for each call, named and typed as in Windows (or, for
// what only Wine has, as in Wine), with the arguments the layer always passes
// the same left out. The layer makes
// every Windows call through an object of this class, whose functions,
// defined in Win32Calls.cpp, make the real ones; a test derives from it to
// record the calls in order and to give the answers that Wine cannot (an
// access list of the file's own, a refused owner, a token with
// virtualisation), each with its error, setting nothing global.
class Win32Calls {
public:
    virtual ~Win32Calls() = default;

    // --- Files and handles ---
    virtual Win32Result<HANDLE> CreateFileW(const wchar_t* name, DWORD access, DWORD share,
        SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags, HANDLE templateFile);
    virtual Win32Status CloseHandle(HANDLE handle);
    virtual Win32Result<DWORD> GetFileAttributesW(const wchar_t* name);
    virtual Win32Status GetFileAttributesExW(const wchar_t* name, GET_FILEEX_INFO_LEVELS level, void* info);
    // FILE_TYPE_UNKNOWN where it fails, and where it succeeds but cannot
    // tell, which is no disk file either.
    virtual Win32Result<DWORD> GetFileType(HANDLE file);
    virtual Win32Status GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info);
    virtual Win32Status GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
        DWORD size);
    virtual Win32Status GetVolumeInformationByHandleW(HANDLE file, DWORD* flags);
    virtual Win32Status SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
        DWORD size);
    virtual Win32Status GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
    virtual Win32Status ReadFile(HANDLE file, void* into, DWORD size, DWORD* read, OVERLAPPED* at);
    virtual Win32Status WriteFile(HANDLE file, const void* bytes, DWORD size, DWORD* written);
    virtual Win32Status FlushFileBuffers(HANDLE file);
    virtual Win32Status MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);
    virtual Win32Status DeleteFileW(const wchar_t* name);
    virtual Win32Status CreateDirectoryW(const wchar_t* name);

    // --- Folders and data streams ---
    // With FindExInfoBasic and FIND_FIRST_EX_LARGE_FETCH: no short names,
    // and the entries fetched in large batches.
    virtual Win32Result<HANDLE> FindFirstFileExW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
    virtual Win32Status FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
    virtual Win32Result<HANDLE> FindFirstStreamW(const wchar_t* name, WIN32_FIND_STREAM_DATA* data);
    virtual Win32Status FindNextStreamW(HANDLE find, WIN32_FIND_STREAM_DATA* data);
    virtual Win32Status FindClose(HANDLE find);

    // --- Security ---
    // The security descriptor comes back in memory of LocalAlloc's, which
    // the caller frees with LocalFree.
    virtual Win32Status GetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID* owner, PACL* dacl,
        PSECURITY_DESCRIPTOR* descriptor);
    virtual Win32Status SetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID owner, PACL dacl);
    virtual Win32Status GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor,
        SECURITY_DESCRIPTOR_CONTROL* control, DWORD* revision);
    virtual Win32Status GetAce(ACL* list, DWORD index, void** entry);
    virtual bool EqualSid(PSID a, PSID b);
    virtual void LocalFree(void* memory);

    // --- This process and its player ---
    // The token of this process.
    virtual Win32Result<HANDLE> OpenProcessToken(DWORD access);
    virtual Win32Status GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* info, DWORD size);
    // A known folder by its FOLDERID_ (a GUID). The path comes back in
    // memory of CoTaskMemAlloc's, which the caller frees with CoTaskMemFree,
    // whatever the answer.
    virtual HRESULT SHGetKnownFolderPath(const GUID& id, DWORD flags, wchar_t** path);
    virtual void CoTaskMemFree(void* memory);

    // --- Paths and names ---
    // 0 where it fails; otherwise as in Windows, the length written, or the
    // size needed where the buffer is too small.
    virtual Win32Result<DWORD> GetFullPathNameW(const wchar_t* path, DWORD size, wchar_t* full);
    virtual Win32Result<DWORD> GetLongPathNameW(const wchar_t* path, wchar_t* longPath, DWORD size);
    virtual void CharUpperBuffW(wchar_t* text, DWORD length);
    virtual int CompareStringOrdinal(const wchar_t* a, int aLength, const wchar_t* b, int bLength, BOOL ignoreCase);

    // --- Code pages ---
    virtual UINT GetACP();
    // The length written, or needed where size is 0; 0 where it fails.
    virtual Win32Result<int> MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length,
        wchar_t* wide, int size);
    virtual Win32Result<int> WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* wide, int length,
        char* text, int size, BOOL* usedDefault);

    // --- Wine ---
    // Looked up at run time, so that Windows, which has none of them, starts
    // the program all the same (docs/windows.md, section 5).
    // Wine's version (ntdll's wine_get_version); nullptr on Windows.
    virtual const char* wine_get_version();
    // The Unix name of a file (kernel32's wine_get_unix_file_name), relative
    // names taken from the current folder. ERROR_PROC_NOT_FOUND where there is
    // no such call, ERROR_PATH_NOT_FOUND where Wine cannot name the file.
    virtual Win32Result<std::string> wine_get_unix_file_name(const wchar_t* name);
    // Runs a Unix program, found on the Unix PATH, and waits for its end
    // (ntdll's __wine_unix_spawnvp; a name with two leading underscores is
    // the compiler's in C++). Fails with the program's exit status, with the
    // NTSTATUS of a program that could not be started or did not exit, or
    // with ERROR_PROC_NOT_FOUND where there is no such call.
    virtual Win32Status wine_unix_spawnvp(const std::vector<std::string>& arguments);
};

// The calls of the running Windows.
Win32Calls& SystemCalls();

} // namespace mountlist
