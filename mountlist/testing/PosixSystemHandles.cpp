#include "SystemHandles.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <unistd.h>

namespace mountlist::testing {

// The entries of /proc/self/fd, less the one that lists them. Linux only,
// like the tests that drive the POSIX layer; another POSIX system without
// /proc has no count to give, and the check then fails rather than pass
// unseen.
HeldHandles handlesHeldNow()
{
    HeldHandles held;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder) {
        held.count = -1;
        held.described.push_back("/proc/self/fd could not be listed");
        return held;
    }
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const int fd = std::atoi(entry->d_name);
        if (fd == own)
            continue;
        ++held.count;
        char target[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::string(name);
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        held.described.push_back(std::string(name) + " -> " + (length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "?"));
    }
    ::closedir(folder);
    return held;
}

} // namespace mountlist::testing
