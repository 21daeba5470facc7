#pragma once

#include "GameFolder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mountlist {

// One row of the table: an archive named in pod.ini or found in the folder.
// Name, TrackName and FoundPath are set by the load and never change; only
// Mounted does.
struct PodEntry {
    std::string Name; // as pod.ini or the folder listing spells it; never empty
    std::string TrackName; // the probe's track name, a fixed text, or Name
    bool Mounted = false;
    bool HasPodName = false; // a required pod, or the load found the archive
    // Where the load found the archive when the folder spells it otherwise
    // than Name (another letter case, a path through folders); empty when
    // Name is that path, and when the load found no file or did not look
    // (a required pod named in pod.ini). Kept only where it differs, so that
    // nearly every entry holds no second copy of its name.
    std::string FoundPath;

    // What the pod-name column shows: Name, or nothing when the load found no
    // file for the entry. Only entries with a pod name are ever saved.
    const std::string& PodName() const;

    // The path the probe opens the archive by: where the load found it.
    const std::string& Path() const { return FoundPath.empty() ? Name : FoundPath; }
};

// The list the main window shows and edits. The counters change by
// arithmetic alone and are never recounted, so they may disagree with the
// entries and either may be negative; they wrap in 32-bit two's complement.
struct MountList {
    std::vector<PodEntry> Entries;
    std::int32_t MountedCount = 0;
    std::int32_t AvailableCount = 0;
};

inline constexpr std::string_view MountedYes = "      YES";
inline constexpr std::string_view MountedNo = "       No";
inline constexpr std::string_view RequiredFileText = " Required File, Dont Remove!";
inline constexpr std::string_view CantReadTrackNameText = " Cant read track name";

inline constexpr std::array<std::string_view, 7> RequiredPods = {
    "music.pod", "sound.pod", "ui.pod", "cockpit.pod", "truck.pod", "truck2.pod", "startup.pod",
};

std::string_view mountedMark(bool mounted);

// Required pods are matched equal without regard to case, and nothing else:
// "Music.Pod" is one, "music.pod " and "sub\music.pod" are not.
bool isRequiredPod(std::string_view name);

// Builds the list from the names read out of pod.ini (all mounted, in file
// order, duplicates and missing files included) and the folder's other pod
// archives (appended not mounted, in listing order, each only if no entry
// has its name without regard to case), gives each entry its texts and sets
// the counters: MountedCount to the count line, AvailableCount to the number
// of entries minus that. Track names are left to runProbePass.
// Expected time is linear in the number of entries, beyond the sort of the
// folder listing. The names are taken over, not copied: pass them moved.
// Throws what listing the game folder failed with (GameFolder::listing).
MountList BuildMountList(GameFolder& folder, std::vector<std::string> names, std::int32_t count);

// Switches the entry between mounted and not mounted and moves one unit
// between the counters. An index that names no entry changes nothing.
void ToggleMounted(MountList& list, std::ptrdiff_t index);

struct SaveSelection {
    std::int32_t Count = 0;
    std::vector<std::string> Names;
};

// The pod names of the mounted entries whose file exists at this moment, in
// table order. Count is their number, not MountedCount. Throws what listing
// the game folder failed with (GameFolder::listing), as BuildMountList does:
// a disk error must not pass for missing archives.
SaveSelection SelectForSave(const MountList& list, GameFolder& folder);

} // namespace mountlist
