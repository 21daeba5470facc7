#include "SystemHandles.h"

#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace mountlist::testing {

namespace {

// One entry of the system's handle table as NtQuerySystemInformation gives
// it for SystemExtendedHandleInformation; the SDK's headers do not declare it.
struct HandleEntry {
    void* object;
    ULONG_PTR processId;
    ULONG_PTR handle;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG attributes;
    ULONG reserved;
};

struct HandleTable {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};

constexpr ULONG SystemExtendedHandleInformation = 64;
constexpr LONG StatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);

// This process's entries in the system's handle table, or an empty list
// with the reason in `why`.
std::vector<HandleEntry> ownHandles(std::string& why)
{
    using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) {
        why = "ntdll has no NtQuerySystemInformation";
        return {};
    }
    std::vector<ULONG_PTR> buffer(1 << 14);
    LONG status = 0;
    for (;;) {
        ULONG needed = 0;
        status = query(SystemExtendedHandleInformation, buffer.data(),
            static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR)), &needed);
        if (status != StatusInfoLengthMismatch)
            break;
        buffer.resize(buffer.size() * 2);
    }
    if (status != 0) {
        why = "the system's handle table could not be read: status " + std::to_string(status);
        return {};
    }
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    const ULONG_PTR self = ::GetCurrentProcessId();
    std::vector<HandleEntry> own;
    for (ULONG_PTR i = 0; i < table->count; ++i) {
        if (table->entries[i].processId == self)
            own.push_back(table->entries[i]);
    }
    return own;
}

// The table's number for files, which differs between versions of Windows
// and Wine: the type of a handle on this program's own file. -1 when it
// cannot be found.
int fileTypeIndex(std::string& why)
{
    wchar_t program[MAX_PATH];
    if (!::GetModuleFileNameW(nullptr, program, MAX_PATH)) {
        why = "the program's own file could not be named";
        return -1;
    }
    const HANDLE probe = ::CreateFileW(program, FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        why = "the program's own file could not be opened: error " + std::to_string(::GetLastError());
        return -1;
    }
    int type = -1;
    for (const HandleEntry& entry : ownHandles(why)) {
        if (reinterpret_cast<HANDLE>(entry.handle) == probe)
            type = entry.objectTypeIndex;
    }
    ::CloseHandle(probe);
    if (type < 0 && why.empty())
        why = "a handle on the program's own file is missing from the system's handle table";
    return type;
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

// The files and folders the process holds open, by the system's handle
// table: what the file layer opens and could leave open. Not all handles,
// as GetProcessHandleCount counts them: Wine (8) answers it with 0 for every
// process, and the other kinds change on their own the first time a test
// program does something: the first save opens registry keys that Windows'
// and Wine's libraries keep for the process's life, the first load on
// several threads leaves an event that the threads library keeps for the
// calling thread. Files open and close only when a test or the layer asks,
// so the count of files around an operation is the same unless the
// operation left one open.
HeldHandles HandlesHeldNow()
{
    HeldHandles held;
    std::string why;
    static const int fileType = fileTypeIndex(why);
    if (fileType < 0) {
        held.count = -1;
        held.described.push_back(why.empty() ? "the table's type of files is unknown" : why);
        return held;
    }
    const std::vector<HandleEntry> own = ownHandles(why);
    if (!why.empty()) {
        held.count = -1;
        held.described.push_back(why);
        return held;
    }
    for (const HandleEntry& entry : own) {
        if (entry.objectTypeIndex != fileType)
            continue;
        ++held.count;
        held.described.push_back(nameOf(reinterpret_cast<HANDLE>(entry.handle)));
    }
    return held;
}

} // namespace mountlist::testing
