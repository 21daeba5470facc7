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
    Stat, // stat, lstat, fstat and the write-access test
    Unlink, // removing a stale temporary file before a save
    Chmod, // giving the temporary file the old file's permission bits
};

inline constexpr int OpCount = 11;

constexpr unsigned bit(Op op)
{
    return 1u << static_cast<unsigned>(op);
}

inline constexpr unsigned AllOps = (1u << OpCount) - 1;

constexpr const char* name(Op op)
{
    switch (op) {
    case Op::Open: return "open";
    case Op::Read: return "read";
    case Op::Write: return "write";
    case Op::Sync: return "fsync";
    case Op::Close: return "close";
    case Op::Rename: return "rename";
    case Op::SyncFolder: return "folder fsync";
    case Op::ListFolder: return "folder listing";
    case Op::Stat: return "stat";
    case Op::Unlink: return "unlink";
    case Op::Chmod: return "fchmod";
    }
    return "?";
}

#ifdef MOUNTLIST_FAULT_INJECTION

struct Plan {
    int failAt = 0; // 1-based: the failAt-th operation counted from arming fails
    int error = 0; // the errno the failing operation reports
    bool persistent = false; // fail every operation from failAt on
    unsigned ops = AllOps; // only operations of these kinds are counted and failed
};

void arm(const Plan& plan);
void disarm();
// Operations seen since the last arm(); lets a test loop until a save completes.
int operationsSeen();
// Operations failed since the last arm(), and the kind of the first of them,
// so a test can tell which step a failure hit.
int failuresInjected();
Op firstFailedOp();
// The errno to fail the operation with, or 0 to let it run.
int check(Op op);

#else

constexpr int check(Op) { return 0; }

#endif

} // namespace mountlist::faults
