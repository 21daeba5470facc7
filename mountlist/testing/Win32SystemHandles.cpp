#include "SystemHandles.h"

#include <windows.h>

namespace mountlist::testing {

// The process's handles as the system counts them: files, folders being
// listed, events, threads, registry keys, all alike. Windows names none of
// them cheaply, so only the count is given.
HeldHandles HandlesHeldNow()
{
    HeldHandles held;
    DWORD count = 0;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &count)) {
        held.count = -1;
        held.described.push_back("GetProcessHandleCount failed with " + std::to_string(::GetLastError()));
        return held;
    }
    held.count = static_cast<int>(count);
    return held;
}

} // namespace mountlist::testing
