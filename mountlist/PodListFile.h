#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mountlist {

// pod.ini, the list of archives the game mounts. 8-bit text, no byte-order
// mark; bytes are taken and written as they are.
//
//   line 1          the count: the number of names that follow, in decimal
//   lines 2..N+1    one archive file name per line, relative to the folder
//
// The writer ends every line, the last one included, with CR LF. The reader
// ends a line at CR, alone or followed by LF; an LF without a CR before it is
// an ordinary byte of the line. The data ends at the end of the file or at
// the first Ctrl-Z (byte 26), whichever comes first. Lines after line N+1 are
// ignored. The reader rejects nothing: a missing or odd count, too few or too
// many lines and empty lines are all read as described at readPodList.

inline constexpr std::string_view PodListFileName = "pod.ini";

struct PodListContents {
    std::int32_t Count = 0;
    std::vector<std::string> Names; // non-empty, in file order
};

// The count of line 1. Never fails: a line that is not a number still gives a
// count. Leading blanks (byte 32 only) are skipped; then an optional sign,
// after which only decimal digits count; without a sign "$", "x", "X", "0x"
// or "0X" start hexadecimal digits. Digits are taken into an unsigned 32-bit
// value until a byte that is no digit, or until the value is already above
// 214748364 (0x0FFFFFFF in hexadecimal) before the next digit. Only when the
// digits run to the end of the line does a "-" negate the value; the result
// is the value read as a signed 32-bit number.
std::int32_t convertCount(std::string_view line);

// Reads the count line and then up to count + 1 passes: the first reads the
// (empty) rest of line 1, each later one a line, and every non-empty line is
// a name. An empty line uses up a pass. Throws IoError when the file cannot
// be opened or read; the file is closed on every path.
PodListContents readPodList(FileSystem& fs, const std::string& path);

// The exact bytes the writer stores for these names.
// REQUIRES: every name is non-empty and holds no CR and no Ctrl-Z, so that
// the file reads back to exactly these names.
std::string formatPodList(const std::vector<std::string>& names);

// Replaces pod.ini with the count and the names (see replaceContent). Throws
// IoError.
void writePodList(FileSystem& fs, const std::string& path, const std::vector<std::string>& names);

} // namespace mountlist
