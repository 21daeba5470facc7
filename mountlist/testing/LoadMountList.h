#pragma once

#include "mountlist/Load.h"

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

} // namespace mountlist::testing
