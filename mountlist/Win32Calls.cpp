/*
 * Makes the real Windows calls behind the virtual functions and hands most answers back as one
 * value holding outcome and error. BOOL answers go through status, most handles and lengths
 * through result, and the two file security calls through returned, because they report their
 * error directly. Wine's functions are looked up by name at each call instead of being linked.
 * Handles and memory that Windows gives out stay the caller's to release, except the Unix name,
 * which is copied and freed here.
 */
#include "Win32Calls.h"

#include <shlobj.h>

#include <utility>

namespace mountlist {

namespace {

// GetLastError is read here, right after the call, and nowhere else. A
// call that failed without saying why has failed all the same.
DWORD lastError()
{
    const DWORD error = ::GetLastError();
    // A Win32Result has no success flag, so an error of 0 would make requireValue take the failed
    // call for a good one.
    return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

// The caller's Windows call is finished before this body starts, and nothing runs between it and
// lastError. A success leaves the error at ERROR_SUCCESS, because Windows may keep a stale one
// from an earlier call.
Win32Status status(BOOL succeeded)
{
    return succeeded ? Win32Status {} : Win32Status {false, lastError()};
}

// Success is passed in because the value that marks failure differs: INVALID_HANDLE_VALUE,
// INVALID_FILE_ATTRIBUTES, 0 or a BOOL kept apart from the value.
template <class Value>
Win32Result<Value> result(Value value, bool succeeded)
{
    return {value, succeeded ? ERROR_SUCCESS : lastError()};
}

// The security functions return their error instead of setting it.
Win32Status returned(DWORD error)
{
    return {error == ERROR_SUCCESS, error};
}

// A function of a module the process has loaded already (ntdll and kernel32
// always are), or nullptr where the module does not export it.
template <class Function>
Function exported(const wchar_t* module, const char* name)
{
    // GetModuleHandleW adds no reference to the module, so there is nothing to release.
    const HMODULE loaded = ::GetModuleHandleW(module);
    // Nothing checks that Function matches the export: a wrong signature or calling convention
    // shows only when the pointer is called.
    return loaded ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(loaded, name))) : nullptr;
}

} // namespace

Win32Result<HANDLE> Win32Calls::CreateFileW(const wchar_t* name, DWORD access, DWORD share,
    SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags, HANDLE templateFile)
{
    const HANDLE file = ::CreateFileW(name, access, share, security, disposition, flags, templateFile);
    // A failed open is INVALID_HANDLE_VALUE, not null. ERROR_ALREADY_EXISTS, which Windows also
    // sets when OPEN_ALWAYS or CREATE_ALWAYS succeeds on an existing file, is dropped here.
    return result(file, file != INVALID_HANDLE_VALUE);
}

Win32Status Win32Calls::CloseHandle(HANDLE handle)
{
    return status(::CloseHandle(handle));
}

Win32Result<DWORD> Win32Calls::GetFileAttributesW(const wchar_t* name)
{
    const DWORD attributes = ::GetFileAttributesW(name);
    // The failure value has all bits set, so a caller testing FILE_ATTRIBUTE_DIRECTORY without
    // looking at the error would see a folder.
    return result(attributes, attributes != INVALID_FILE_ATTRIBUTES);
}

Win32Status Win32Calls::GetFileAttributesExW(const wchar_t* name, GET_FILEEX_INFO_LEVELS level, void* info)
{
    return status(::GetFileAttributesExW(name, level, info));
}

// Windows sets no error where the type is unknown but the call succeeded.
Win32Result<DWORD> Win32Calls::GetFileType(HANDLE file)
{
    ::SetLastError(ERROR_SUCCESS);
    const DWORD type = ::GetFileType(file);
    // lastError would not do here: its ERROR_GEN_FAILURE fallback would turn a successful but
    // unknown type into a failure.
    return {type, type == FILE_TYPE_UNKNOWN ? ::GetLastError() : ERROR_SUCCESS};
}

Win32Status Win32Calls::GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info)
{
    return status(::GetFileInformationByHandle(file, info));
}

Win32Status Win32Calls::GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
    DWORD size)
{
    return status(::GetFileInformationByHandleEx(file, kind, info, size));
}

Win32Status Win32Calls::GetVolumeInformationByHandleW(HANDLE file, DWORD* flags)
{
    return status(::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, flags, nullptr, 0));
}

Win32Status Win32Calls::SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
    DWORD size)
{
    return status(::SetFileInformationByHandle(file, kind, info, size));
}

Win32Status Win32Calls::GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    return status(::GetFileSizeEx(file, size));
}

Win32Status Win32Calls::ReadFile(HANDLE file, void* into, DWORD size, DWORD* read, OVERLAPPED* at)
{
    // With an OVERLAPPED, a read starting at the end of the file fails with ERROR_HANDLE_EOF;
    // without one it succeeds with 0 bytes.
    return status(::ReadFile(file, into, size, read, at));
}

Win32Status Win32Calls::WriteFile(HANDLE file, const void* bytes, DWORD size, DWORD* written)
{
    // Without an OVERLAPPED the bytes go to the handle's current position, which moves on, so
    // successive writes follow one another.
    return status(::WriteFile(file, bytes, size, written, nullptr));
}

Win32Status Win32Calls::FlushFileBuffers(HANDLE file)
{
    return status(::FlushFileBuffers(file));
}

Win32Status Win32Calls::MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags)
{
    return status(::MoveFileExW(from, to, flags));
}

Win32Status Win32Calls::DeleteFileW(const wchar_t* name)
{
    return status(::DeleteFileW(name));
}

Win32Status Win32Calls::CreateDirectoryW(const wchar_t* name)
{
    // With no security attributes the folder takes its access list from its parent.
    return status(::CreateDirectoryW(name, nullptr));
}

Win32Result<HANDLE> Win32Calls::FindFirstFileExW(const wchar_t* pattern, WIN32_FIND_DATAW* data)
{
    const HANDLE find = ::FindFirstFileExW(pattern, FindExInfoBasic, data, FindExSearchNameMatch, nullptr,
        FIND_FIRST_EX_LARGE_FETCH);
    return result(find, find != INVALID_HANDLE_VALUE);
}

Win32Status Win32Calls::FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data)
{
    // The end of the listing is a failure too, with ERROR_NO_MORE_FILES; the caller has to tell it
    // from a real error.
    return status(::FindNextFileW(find, data));
}

Win32Result<HANDLE> Win32Calls::FindFirstStreamW(const wchar_t* name, WIN32_FIND_STREAM_DATA* data)
{
    const HANDLE find = ::FindFirstStreamW(name, FindStreamInfoStandard, data, 0);
    return result(find, find != INVALID_HANDLE_VALUE);
}

Win32Status Win32Calls::FindNextStreamW(HANDLE find, WIN32_FIND_STREAM_DATA* data)
{
    // The end of the streams comes as a failure with ERROR_HANDLE_EOF.
    return status(::FindNextStreamW(find, data));
}

Win32Status Win32Calls::FindClose(HANDLE find)
{
    return status(::FindClose(find));
}

Win32Status Win32Calls::GetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID* owner, PACL* dacl,
    PSECURITY_DESCRIPTOR* descriptor)
{
    // The owner and the access list point into the descriptor, so they are valid only until it is
    // freed.
    return returned(::GetSecurityInfo(file, SE_FILE_OBJECT, what, owner, nullptr, dacl, nullptr, descriptor));
}

Win32Status Win32Calls::SetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID owner, PACL dacl)
{
    return returned(::SetSecurityInfo(file, SE_FILE_OBJECT, what, owner, nullptr, dacl, nullptr));
}

Win32Status Win32Calls::GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor,
    SECURITY_DESCRIPTOR_CONTROL* control, DWORD* revision)
{
    return status(::GetSecurityDescriptorControl(descriptor, control, revision));
}

Win32Status Win32Calls::GetAce(ACL* list, DWORD index, void** entry)
{
    // The entry is a pointer into the list itself, not a copy.
    return status(::GetAce(list, index, entry));
}

bool Win32Calls::EqualSid(PSID a, PSID b)
{
    // FALSE is an answer here, not a failure, so no error is read.
    return ::EqualSid(a, b) != FALSE;
}

void Win32Calls::LocalFree(void* memory)
{
    ::LocalFree(memory);
}

Win32Result<HANDLE> Win32Calls::OpenProcessToken(DWORD access)
{
    HANDLE token = nullptr;
    const BOOL opened = ::OpenProcessToken(::GetCurrentProcess(), access, &token);
    // The token needs closing by the caller; the pseudo handle from GetCurrentProcess does not.
    return result(token, opened != FALSE);
}

Win32Status Win32Calls::GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* info, DWORD size)
{
    DWORD written = 0;
    // The size Windows reports is dropped, so a buffer that is too small shows only as
    // ERROR_INSUFFICIENT_BUFFER.
    return status(::GetTokenInformation(token, kind, info, size, &written));
}

HRESULT Win32Calls::SHGetKnownFolderPath(const GUID& id, DWORD flags, wchar_t** path)
{
    // The null token asks for the folder of the current user.
    return ::SHGetKnownFolderPath(id, flags, nullptr, path);
}

void Win32Calls::CoTaskMemFree(void* memory)
{
    ::CoTaskMemFree(memory);
}

Win32Result<DWORD> Win32Calls::GetFullPathNameW(const wchar_t* path, DWORD size, wchar_t* full)
{
    const DWORD length = ::GetFullPathNameW(path, size, full, nullptr);
    // A buffer that is too small counts as success. For a path of 10 characters, a size of 11
    // gives 10, while a size of 10 gives 11, the NUL included; the path was written only if the
    // value is below size.
    return result(length, length != 0);
}

Win32Result<DWORD> Win32Calls::GetLongPathNameW(const wchar_t* path, wchar_t* longPath, DWORD size)
{
    const DWORD length = ::GetLongPathNameW(path, longPath, size);
    return result(length, length != 0);
}

void Win32Calls::CharUpperBuffW(wchar_t* text, DWORD length)
{
    ::CharUpperBuffW(text, length);
}

int Win32Calls::CompareStringOrdinal(const wchar_t* a, int aLength, const wchar_t* b, int bLength, BOOL ignoreCase)
{
    // Equal is CSTR_EQUAL (2), not 0 as with strcmp; 0 means the call failed.
    return ::CompareStringOrdinal(a, aLength, b, bLength, ignoreCase);
}

UINT Win32Calls::GetACP()
{
    return ::GetACP();
}

Win32Result<int> Win32Calls::MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length,
    wchar_t* wide, int size)
{
    const int written = ::MultiByteToWideChar(codePage, flags, text, length, wide, size);
    // An empty text is a failure as well, since Windows refuses a length of 0.
    return result(written, written > 0);
}

Win32Result<int> Win32Calls::WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* wide, int length,
    char* text, int size, BOOL* usedDefault)
{
    // The null before usedDefault selects the code page's own default character. For CP_UTF8
    // usedDefault must be null too, or Windows refuses the call.
    const int written = ::WideCharToMultiByte(codePage, flags, wide, length, text, size, nullptr, usedDefault);
    return result(written, written > 0);
}

const char* Win32Calls::wine_get_version()
{
    using Function = const char*(CDECL*)();
    const auto function = exported<Function>(L"ntdll.dll", "wine_get_version");
    return function ? function() : nullptr;
}

// The name comes in memory of the process heap's.
Win32Result<std::string> Win32Calls::wine_get_unix_file_name(const wchar_t* name)
{
    using Function = char*(CDECL*)(const wchar_t*);
    const auto function = exported<Function>(L"kernel32.dll", "wine_get_unix_file_name");
    if (!function)
        return {{}, ERROR_PROC_NOT_FOUND};
    char* unixName = function(name);
    if (!unixName)
        return {{}, ERROR_PATH_NOT_FOUND};
    // Copied before the heap block is freed, so the answer owns its bytes.
    std::string result = unixName;
    ::HeapFree(::GetProcessHeap(), 0, unixName);
    return {std::move(result), ERROR_SUCCESS};
}

// It answers the program's exit status, 0 for success, or an NTSTATUS.
Win32Status Win32Calls::wine_unix_spawnvp(const std::vector<std::string>& arguments)
{
    using Function = LONG(WINAPI*)(char* const*, int);
    const auto function = exported<Function>(L"ntdll.dll", "__wine_unix_spawnvp");
    if (!function)
        return {false, ERROR_PROC_NOT_FOUND};
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which outlive the call because it waits for the
    // program's end.
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The array carries no count, so the null pointer marks its end.
    argv.push_back(nullptr);
    const LONG status = function(argv.data(), TRUE);
    // An exit status of 3 becomes {false, 3}. That error is no GetLastError code: through
    // requireSuccess, an exit status of 2 would read as "File not found".
    return {status == 0, static_cast<DWORD>(status)};
}

Win32Calls& SystemCalls()
{
    static Win32Calls calls;
    // Built on first use and kept until the process ends, so file systems can hold the reference.
    // It has no data members to share between threads.
    return calls;
}

} // namespace mountlist
