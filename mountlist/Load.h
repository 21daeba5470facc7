#pragma once

#include "FileSystem.h"
#include "MountList.h"

namespace mountlist {

// Whether pod.ini is in the game folder (a file, not a folder). Without it the
// program has nothing to manage.
bool podListExists(FileSystem& fs);

// What the main window holds of the load.
struct LoadedMountList {
    MountList List;
    // A load has read pod.ini and built the list from it. Until then the
    // list holds nothing of what the player had, and saving it would replace
    // their list with an empty one.
    bool PodListRead = false;
    // Where the load found pod.ini, in the spelling the folder gave it.
    std::string PodListPath;
};

// The load: reads pod.ini, builds the mount list from it and the folder, and
// puts in the track names. The new list replaces the one held whole, so a
// load run again after a failure never appends anything twice.
//
// Throws IoError. A failure while pod.ini is read or the folder listed leaves
// `loaded` as it was. A failure in the probe pass stops it at that entry and
// leaves the new list in place: every entry is there with its mark, its pod
// name and both counters, those probed so far with their track names and the
// others with the names the merge gave them, so that a save still keeps every
// mounted entry whose file exists.
void loadMountList(FileSystem& fs, LoadedMountList& loaded);

} // namespace mountlist
