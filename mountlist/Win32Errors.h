#pragma once

// What a Windows error becomes for the user: the IoError that the Windows
// file layer throws. Only the layer's own files and its tests include this
// header: it brings in <windows.h>.

#include "Win32Calls.h"

#include <utility>

namespace mountlist {

// The IoError code for a Windows error. See Win32Errors.cpp for the table.
int codeForWin32Error(unsigned long error);
// Throws the IoError for a Windows error (codeForWin32Error).
[[noreturn]] void failWithWin32Error(DWORD error);
// Throws the IoError for the error of a call that failed.
void requireSuccess(Win32Status status);
// The value of a call that succeeded; throws the IoError of one that failed.
template <class Value>
Value requireValue(Win32Result<Value> result)
{
    if (result.error != ERROR_SUCCESS)
        failWithWin32Error(result.error);
    return std::move(result.value);
}

} // namespace mountlist
