#include "SystemHandles.h"

#include <string>
#include <string_view>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace mountlist::testing {

namespace {

constexpr ULONG ObjectTypeInformation = 2;
constexpr LONG StatusInvalidHandle = static_cast<LONG>(0xC0000008);

// What NtQueryObject answers for ObjectTypeInformation, as far as it is read
// here: the type's name. The SDK's headers declare it only in part.
struct TypeName {
    USHORT length; // in bytes
    USHORT maximumLength;
    wchar_t* buffer;
};

using QueryObject = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

// Whether the value is a handle of this process and, if so, whether it is on
// a file or folder: 1, 0, or -1 where it is no handle.
int isFile(QueryObject query, HANDLE handle)
{
    alignas(8) unsigned char buffer[512];
    ULONG needed = 0;
    const LONG status = query(handle, ObjectTypeInformation, buffer, sizeof buffer, &needed);
    if (status == StatusInvalidHandle)
        return -1;
    if (status != 0)
        return 0;
    const auto* type = reinterpret_cast<const TypeName*>(buffer);
    return std::wstring_view(type->buffer, type->length / sizeof(wchar_t)) == L"File" ? 1 : 0;
}

// What a file handle is open on, where it is a file on a disk: asking the
// name of a pipe's handle may wait on the pipe.
std::string nameOf(HANDLE handle)
{
    char value[32];
    wsprintfA(value, "handle 0x%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(handle)));
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return value;
    wchar_t path[1024];
    const DWORD length = ::GetFinalPathNameByHandleW(handle, path, 1024, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= 1024)
        return value;
    std::string narrow;
    for (DWORD i = 0; i < length; ++i)
        narrow += path[i] < 0x80 ? static_cast<char>(path[i]) : '?';
    return std::string(value) + " -> " + narrow;
}

} // namespace

// The files and folders the process holds open, asked of the process's own
// handles one by one: what the file layer opens and could leave open. Not
// all handles, as GetProcessHandleCount counts them: Wine (8) answers it
// with 0 for every process, and the other kinds change on their own the
// first time a test program does something: the first save opens registry
// keys that Windows' and Wine's libraries keep for the process's life, the
// first load on several threads leaves an event that the threads library
// keeps for the calling thread. Files open and close only when a test or the
// layer asks, so the count of files around an operation is the same unless
// the operation left one open.
//
// Not from the system's handle table (NtQuerySystemInformation): under Wine,
// reading it while other test programs start and kill processes brought
// Wine's server down. Handles are given out from the lowest free value, so
// after the last one in use a long run of values that are no handle ends
// the search.
HeldHandles handlesHeldNow()
{
    HeldHandles held;
    static const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    if (!query) {
        held.count = -1;
        held.described.push_back("ntdll has no NtQueryObject");
        return held;
    }
    constexpr ULONG_PTR EmptyRun = 64; // values: sixteen handles, one every fourth value
    ULONG_PTR lastInUse = 0;
    for (ULONG_PTR value = 4; value <= lastInUse + EmptyRun; value += 4) {
        const HANDLE handle = reinterpret_cast<HANDLE>(value);
        const int file = isFile(query, handle);
        if (file < 0)
            continue;
        lastInUse = value;
        if (file == 1) {
            ++held.count;
            held.described.push_back(nameOf(handle));
        }
    }
    return held;
}

} // namespace mountlist::testing
