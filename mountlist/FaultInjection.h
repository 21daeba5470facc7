#pragma once

// A hook that lets tests fail the Nth file operation of the POSIX file layer
// with a chosen errno, to prove that no failure at any step loses pod.ini.
// It exists only in builds that define MOUNTLIST_FAULT_INJECTION (the test
// variant of the core library); elsewhere every check folds to a constant.

namespace mountlist::faults {

enum class Op {
    Open,
    Read,
    Write,
    Sync,
    Close,
    Rename,
    SyncFolder,
    ListFolder,
    Stat,
};

#ifdef MOUNTLIST_FAULT_INJECTION

struct Plan {
    int failAt = 0; // 1-based: the failAt-th operation counted from arming fails
    int error = 0; // the errno the failing operation reports
    bool persistent = false; // fail every operation from failAt on
};

void arm(const Plan& plan);
void disarm();
// Operations seen since the last arm(); lets a test loop until a save completes.
int operationsSeen();
// The errno to fail the operation with, or 0 to let it run.
int check(Op op);

#else

constexpr int check(Op) { return 0; }

#endif

} // namespace mountlist::faults
