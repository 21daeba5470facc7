/*
 * Converts names between the ANSI code page and wide characters by calling Windows twice, first
 * for the length and then for the text.
 */
#include "Win32CodePage.h"

#include "Win32Calls.h"
#include "Win32Files.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

namespace mountlist {

std::wstring widenAnsi(Win32Calls& calls, const std::string& path)
{
    const int length = static_cast<int>(std::min(std::strlen(path.c_str()), std::size_t(INT_MAX)));
    // Windows refuses a length of 0, which requireValue would turn into an IoError.
    if (length == 0)
        return {};
    const int needed = requireValue(calls.MultiByteToWideChar(CP_ACP, 0, path.data(), length, nullptr, 0));
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    (void)calls.MultiByteToWideChar(CP_ACP, 0, path.data(), length, wide.data(), needed);
    return wide;
}

bool narrowToAnsi(Win32Calls& calls, const wchar_t* name, std::string& result)
{
    const int wideLength = static_cast<int>(std::wcslen(name));
    result.clear();
    if (wideLength == 0)
        return true;
    const bool utf8 = calls.GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    // Windows allows no usedDefault pointer with UTF-8. There a lone surrogate makes the call fail
    // with length 0 instead, and the name is refused below.
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int length = calls.WideCharToMultiByte(CP_ACP, flags, name, wideLength, nullptr, 0, usedDefaultOut).value;
    if (length <= 0)
        return false;
    result.resize(static_cast<std::size_t>(length));
    (void)calls.WideCharToMultiByte(CP_ACP, flags, name, wideLength, result.data(), length, usedDefaultOut);
    // Set when a character had no spelling and the default one took its place; result then holds
    // another name and must not be used.
    return !usedDefault;
}

} // namespace mountlist
