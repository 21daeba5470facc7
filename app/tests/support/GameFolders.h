#pragma once

// The small game folders and the injected failures that the program's tests
// on every backend start from.

#include "fixtures/Fixtures.h"
#include "mountlist/testing/FaultyFileSystem.h"

#include <string>
#include <vector>

namespace tamseltest {

// Opening the file fails once with the code, as a file held by another
// program or one the player may not read does.
inline mountlist::testing::FaultPlan openFails(const std::string& file, int code)
{
    mountlist::testing::FaultPlan plan;
    plan.failAt = 1;
    plan.code = code;
    plan.ops = mountlist::testing::bit(mountlist::testing::Op::Open);
    plan.path = file;
    return plan;
}

// pod.ini with this count line and names, and a track archive for each of the
// folder's archives.
inline void makeFolder(const fixtures::TempFolder& folder, const std::string& countLine,
                       const std::vector<std::string>& names, const std::vector<std::string>& archives)
{
    folder.write("pod.ini", fixtures::makePodList(countLine, names));
    for (const std::string& archive : archives)
        folder.write(archive, fixtures::makeTrackArchive("Track " + archive));
}

} // namespace tamseltest
