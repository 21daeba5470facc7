#pragma once

#include <string>

namespace mountlist {

class Win32Calls;

// Paths reach the Windows file layer as ANSI byte strings, as pod.ini holds
// its names, and Windows takes them as wide characters. Both ways go by the
// ANSI code page of the running Windows, as its "A" functions go.

// The wide spelling of an ANSI path, converted the way the "A" functions of
// Windows convert it: with no error checks, so that a name finds the file
// the game finds by it. A NUL byte ends the name there, as it does for those
// functions. Throws IoError where Windows refuses the conversion.
std::wstring widenAnsi(Win32Calls& calls, const std::string& path);

// The ANSI spelling of a name found in a folder; false when the code page
// cannot spell it, so that no byte string can open the file again. Best-fit
// replacements are refused too: they would spell another name ("a" for
// "\u0101"), possibly that of another file.
bool narrowToAnsi(Win32Calls& calls, const wchar_t* name, std::string& result);

} // namespace mountlist
