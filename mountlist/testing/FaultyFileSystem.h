#pragma once

// A file layer for tests that wraps another one and fails its Nth primitive
// operation with a chosen code, to prove that no failure at any step of the
// load or the save loses pod.ini. Nothing of it is in the product: the
// product's code sees only a FileSystem.

#include "FileSystemWrapper.h"
#include "OpenFiles.h"

#include <mutex>
#include <string>
#include <vector>

namespace mountlist::testing {

enum class Op {
    ListFolder,
    Open, // opening for reading, creating, opening for overwriting
    Stat, // finalPath and inspect; kindOf never fails and is not counted
    Read,
    Write,
    Reserve,
    Truncate,
    Sync,
    Attributes, // giving a new file what the player had of the old one
    Close,
    Rename,
    Remove,
    OpenFolder,
    SyncFolder,
};

inline constexpr int OpCount = 14;

constexpr unsigned bit(Op op)
{
    return 1u << static_cast<unsigned>(op);
}

inline constexpr unsigned AllOps = (1u << OpCount) - 1;

const char* name(Op op);

struct FaultPlan {
    int failAt = 0; // 1-based: the failAt-th operation counted from arming fails
    int code = 0; // the IoError code the failing operation throws
    bool persistent = false; // fail every counted operation from failAt on
    unsigned ops = AllOps; // only operations of these kinds are counted and failed
    // When not empty, only operations on this path, or on a file opened by
    // it, are counted and failed: a plan that names one file holds however
    // the operations on other files are ordered.
    std::string path = {};
};

class FaultyFileSystem final : public FileSystemWrapper {
public:
    using FileSystemWrapper::FileSystemWrapper;

    void arm(const FaultPlan& plan);
    void disarm();

    // Operations counted since the last arm().
    int operationsSeen() const { return m_seen; }
    // The kinds of the operations failed since the last arm(), in order, so
    // a test can tell which step a failure hit.
    const std::vector<Op>& failedOps() const { return m_failed; }

    FolderListing listFolder(const std::string& path) override;
    std::unique_ptr<InputFile> openForReading(const std::string& path, Sharing sharing) override;
    std::string finalPath(const std::string& path) override;
    FileFacts inspect(const std::string& path) override;
    std::unique_ptr<OutputFile> createNew(const std::string& path) override;
    std::unique_ptr<OutputFile> openForOverwrite(const std::string& path) override;
    void renameOver(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    std::unique_ptr<FolderHandle> openFolder(const std::string& path) override;

    // The load reads one archive at a time through this layer unless a test
    // allows more: a plan counted over every file is only repeatable when the
    // operations come one after the other, while one that names its file
    // holds whatever the order. Operations are counted under a lock either
    // way.
    void allowReadsInFlight(unsigned count) { m_readsInFlight = count; }
    unsigned readsInFlight() const override { return m_readsInFlight; }

    // Throws the planned IoError when this operation, on this path, is the one
    // to fail.
    void check(Op op, const std::string& path);

    // The files and folders opened through this layer and not closed yet.
    OpenFiles openFiles;

private:
    unsigned m_readsInFlight = 1;
    std::mutex m_mutex;
    FaultPlan m_plan;
    bool m_armed = false;
    int m_seen = 0;
    std::vector<Op> m_failed;
};

} // namespace mountlist::testing
