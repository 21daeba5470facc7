#pragma once

#include "FileSystem.h"
#include "MountList.h"

namespace mountlist {

// Whether pod.ini is in the game folder (a file, not a folder). Without it the
// program has nothing to manage.
bool PodListExists(FileSystem& fs);

// The whole load: reads pod.ini, builds the mount list from it and the folder,
// and puts in the track names. Returns the complete list or throws IoError;
// a caller that keeps its list until this returns can never hold a half-built
// one, so a load run again after a failure appends nothing twice.
MountList LoadMountList(FileSystem& fs);

// The save: selects the mounted entries whose files exist now and writes them
// to pod.ini, crash-safely. Throws IoError, leaving pod.ini as it was.
void SaveMountList(const MountList& list, FileSystem& fs);

} // namespace mountlist
