/*
 * Saves one numbered list after another over pod.ini in the given folder, until a step fails or
 * the process is killed. It has no successful return: each exit code names the check that failed.
 */
#include "SaveForever.h"

#include "ChildProcess.h"
#include "CrashLists.h"
#include "mountlist/NativeFileSystem.h"
#include "mountlist/PodListFile.h"
#include "mountlist/ReplaceContent.h"

#include <filesystem>
#include <system_error>

namespace reliability {

int saveForever(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 3 || (arguments[2] != "new-file" && arguments[2] != "in-place"))
        return 2;
    std::error_code ec;
    std::filesystem::current_path(arguments[0], ec);
    if (ec)
        return 3;
    const auto way = arguments[2] == "in-place" ? mountlist::ReplaceMethod::InPlace : mountlist::ReplaceMethod::NewFile;
    const auto fs = mountlist::makeNativeFileSystem();
    for (long k = std::stol(arguments[1]);; ++k) {
        // Told before the save starts, so a parent that has read k + 1 knows that save k returned.
        if (!ChildProcess::tellParent(std::to_string(k) + "\n"))
            return 4;
        if (mountlist::replaceContent(*fs, "pod.ini", mountlist::formatPodList(ListNumber(k))) != way)
            return 6;
    }
}

} // namespace reliability
