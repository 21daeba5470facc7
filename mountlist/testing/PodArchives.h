#pragma once

#include "mountlist/GameFolder.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mountlist::testing {

// The game folder's pod archives: the merge's look at the listing with no
// pod.ini names, in its order. Throws what listing the folder failed with.
inline std::vector<std::string> podArchives(GameFolder& folder)
{
    std::vector<std::string> archives;
    std::vector<bool> listed;
    folder.forEachPodArchiveNamed({}, listed, [&archives](const std::string& name, bool) { archives.push_back(name); }).require();
    return archives;
}

// Their number, without copying a name: what a benchmark asks for to have
// the folder listed, sorted and indexed.
inline std::size_t podArchiveCount(GameFolder& folder)
{
    std::size_t count = 0;
    std::vector<bool> listed;
    folder.forEachPodArchiveNamed({}, listed, [&count](const std::string&, bool) { ++count; }).require();
    return count;
}

} // namespace mountlist::testing
