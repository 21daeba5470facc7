#pragma once

// What the system itself counts as held open by this process: on Linux its
// file descriptors, on Windows (and under Wine) its file handles (see
// Win32SystemHandles.cpp for why not all of its handles). The counts of
// the test layers (OpenFiles) only see the objects those layers hand out; a
// descriptor the real file layer never closes, or one it opens besides the
// file it hands out, is only seen here.

#include <string>
#include <vector>

namespace mountlist::testing {

struct HeldHandles {
    int count = 0;
    // Where the platform can tell, what each one is ("7 -> /tmp/x/a.pod"),
    // so that a failure names the file left open.
    std::vector<std::string> described;
};

// One per platform: PosixSystemHandles.cpp, Win32SystemHandles.cpp.
HeldHandles handlesHeldNow();

// Taken just before an operation, on the thread that runs it; changed() just
// after it. The load's threads have all ended when it returns, and nothing
// else of a test program opens files meanwhile, so the two counts are
// comparable without a retry.
class SystemHandles {
public:
    SystemHandles()
        : m_before(handlesHeldNow())
    {
    }

    // How many more the process holds now than when this was taken (fewer
    // would be a layer closing what it never opened), with what the new ones
    // are where the platform can tell: empty when the count is the same.
    std::string changed() const;

private:
    HeldHandles m_before;
};

} // namespace mountlist::testing
