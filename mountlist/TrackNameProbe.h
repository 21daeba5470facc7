#pragma once

#include "FileSystem.h"
#include "MountList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mountlist {

// Where a pod archive keeps its track name. Little-endian; positions in bytes
// from the start of the archive:
//
//   0                         2 bytes  record count R, unsigned
//   40 × (R + 2)              4 bytes  text position T, unsigned
//   T                         text     lines ended by CR LF; the third line
//                                      is the track name
//
// Nothing else of the archive is read or checked.

// At most this many bytes are read from one archive: the record count, the
// position field, and the 91 text bytes the skip and name scans can use.
inline constexpr std::uint64_t ProbeTextBytes = 91;
inline constexpr std::uint64_t ProbeMaxBytesRead = 2 + 4 + ProbeTextBytes;

// The track name of the archive at path: one blank followed by up to 19 bytes
// of the third text line (NUL bytes dropped, a CR ending it), or nothing (the
// failure outcome) when the archive is too short for the record count, for
// the position field, or for 200 bytes after the text position. Errors of the
// platform (the archive cannot be opened or read) are not a failure outcome:
// they leave as IoError. The archive is never read whole.
std::optional<std::string> ProbeTrackName(FileSystem& fs, const std::string& path);

// Puts the probe's track names into the list: every entry that is not a
// required pod and has a pod name gets the track name of the archive where
// the load found it (PodEntry::Path), or the text " Cant read track name".
// Reads as many archives at once as the file layer allows
// (FileSystem::readsInFlight) and puts the names in in list order, so that
// an IoError stops the pass at the first failing entry in list order,
// exactly as reading one archive after the other would: no name after it
// goes in, and the error is that entry's.
void runProbePass(FileSystem& fs, MountList& list);

} // namespace mountlist
