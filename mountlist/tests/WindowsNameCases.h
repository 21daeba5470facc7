#pragma once

// Names of pod.ini that Windows makes over before it looks for the file
// (Microsoft's "File path formats on Windows systems", Path normalization),
// with the file the game then opens: one table for both programs. The
// Windows build runs it against Win32FileSystem, where Windows (Wine in CI)
// resolves the names itself, and the Linux build against PosixFileSystem,
// which must find the same files by its own reading of those rules
// (GameFolder.h). Only cases on which the documentation and Wine agree are
// here; where they part, GameFolderTest.cpp pins the documented answer.

namespace mountlist::testing {

// The game folder the names are looked up in. Each archive has a track name
// of its own, so that the probe's answer tells which file a name found.
struct NameCaseFile {
    const char* path; // "/" between folders
    const char* trackName;
};

inline constexpr NameCaseFile NameCaseFiles[] = {
    {"a.pod", "Alpha"},
    {"sub/b.pod", "Bravo"},
    // A name that ends in a blank, which POSIX, and Windows by a path that
    // skips the normalisation, can give a file, but which no name of
    // pod.ini reaches: Windows trims the blank from the name first.
    {"t.pod ", "Tango"},
};

struct NameCase {
    const char* name; // the line of pod.ini
    const char* trackName; // of the archive the game opens by it; nullptr: none
};

inline constexpr NameCase NameCases[] = {
    {"a.pod", "Alpha"},
    {"A.POD", "Alpha"},
    // Trailing periods and blanks go, however mixed.
    {"a.pod ", "Alpha"},
    {"a.pod.", "Alpha"},
    {"a.pod. .", "Alpha"},
    // Both separators, in any run, through a folder in any letter case.
    {"sub\\b.pod", "Bravo"},
    {"sub/b.pod", "Bravo"},
    {"SUB\\B.POD", "Bravo"},
    {"sub\\/b.pod", "Bravo"},
    // A folder's segment ending in one period loses it; ending in two, it
    // keeps them (Wine takes one away: no folder "sub." or "sub.." either way).
    {"sub.\\b.pod", "Bravo"},
    {"sub..\\b.pod", nullptr},
    // "." and ".." by the text alone, whatever the segment before names.
    {".\\a.pod", "Alpha"},
    {"sub\\..\\a.pod", "Alpha"},
    {"nothere\\..\\a.pod", "Alpha"},
    {"a.pod\\..\\a.pod", "Alpha"},
    {"a.pod\\.", "Alpha"},
    // Blanks anywhere but at the end stay.
    {" a.pod", nullptr},
    {"a .pod", nullptr},
    {"sub \\b.pod", nullptr},
    // Ending in a separator, a name is a folder's, even once its blanks are trimmed.
    {"a.pod\\", nullptr},
    {"a.pod\\ ", nullptr},
    // The file "t.pod " is there; the game looks for "t.pod".
    {"t.pod ", nullptr},
};

} // namespace mountlist::testing
