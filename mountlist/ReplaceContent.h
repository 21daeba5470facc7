#pragma once

#include "FileSystem.h"

#include <string>
#include <string_view>

namespace mountlist {

// How replaceContent put the new content in place.
enum class ReplaceMethod {
    // A new file beside the old one, synced and renamed over it: a failure or
    // a crash at any moment leaves either the old content or the new one.
    NewFile,
    // The old file itself overwritten and cut to length, where a new file
    // could not take its place (see replaceContent).
    InPlace,
};

// The name of the temporary file a save writes beside path. Fixed, so that a
// save killed half-way leaves at most this one file, which the next replaces.
std::string temporaryNameFor(const std::string& path);

// Replaces the whole content of the file at path, or creates it.
//
// The new content goes to a temporary file beside the old one, which takes
// what the player had of the old file (owner, group and permissions; on
// Windows owner, access list, attributes and creation time), is synced and
// closed, and is renamed over it; then the folder is synced. A failure at any step leaves
// the old file as it was and removes the temporary file; the one step that
// can fail after the rename is the folder sync, when the complete new content
// is already in place (a rename cannot be taken back atomically) and the
// failure is still reported.
//
// Where a new file cannot take the old one's place without changing what the
// player has (the file layer says it cannot be replaced faithfully, the new
// file is refused the old one's owner or access list, or the folder refuses
// new files while the file itself is writable), or where the rename is
// refused (another program holds the file open, or it may be written but not
// removed), the old file is overwritten in place: written from its start,
// synced, cut to the new length, synced. There a program holding the file
// against writers stops the save with code 32. Only there can a crash leave bytes other than either
// content: a killed save the new content followed by the end of the old one,
// which still reads back as the new list; a power cut before the writing is
// synced, part of the writing.
//
// A file that is read-only, not writable by this process or not a regular
// file is refused with code 5 before anything is written. When path is a
// symbolic link, the file it points to is replaced and the link stays.
// Throws IoError.
ReplaceMethod replaceContent(FileSystem& fs, const std::string& path, std::string_view content);

} // namespace mountlist
