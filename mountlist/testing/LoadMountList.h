#pragma once

#include "mountlist/Load.h"
#include "mountlist/Save.h"

#include <utility>

namespace mountlist::testing {

// The whole load into a fresh list; throws IoError on any failure, and
// then nothing of the list is kept.
inline MountList loadMountList(FileSystem& fs)
{
    LoadedMountList loaded;
    mountlist::loadMountList(fs, loaded);
    return std::move(loaded.List);
}

// The save of a list as a load of pod.ini would have left it.
inline void saveMountList(const MountList& list, FileSystem& fs)
{
    mountlist::saveMountList(LoadedMountList{list, true, "pod.ini"}, fs);
}

} // namespace mountlist::testing
