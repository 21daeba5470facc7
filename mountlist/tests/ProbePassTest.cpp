// The probe pass with several archives read at once against the pass that
// reads one after the other: the same track names, and on a failure the same
// error and the same list, whichever archive fails, whichever of its
// operations, and whatever order the archives finish in.
#include "fixtures/Fixtures.h"
#include "fixtures/Row.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/testing/SystemHandles.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "mountlist/testing/FileSystemWrapper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::makeTrackArchive;
using fixtures::Row;
using fixtures::rowsOf;
using fixtures::TempFolder;
using testing::FaultPlan;
using testing::FaultyFileSystem;
using testing::Op;

// Every kind of entry (fixtures::makeMixedFolder) and three more archives
// appended from the folder. Seven archives are probed, in this order, under
// these paths.
const std::vector<std::string> Probed = {"a.pod", "b.pod", "short.pod", "c.pod", "d.pod", "e.pod", "f.pod"};

void makeGame(const TempFolder& folder)
{
    fixtures::makeMixedFolder(folder);
    for (const char* name : {"d", "e", "f"})
        folder.write(std::string(name) + ".pod", makeTrackArchive(std::string("Track ") + name));
}

// What a pass stopped at the probed archive `failed` leaves: the entries
// before it with their track names, it and those after it with the names
// the merge gave them.
std::vector<Row> stoppedAt(const std::vector<Row>& complete, const std::string& failed)
{
    std::vector<Row> rows = complete;
    bool reached = false;
    for (Row& row : rows) {
        reached = reached || row.podName == failed || (failed == "b.pod" && row.name == "B.POD");
        if (reached && row.podName != "" && !isRequiredPod(row.name))
            row.trackName = row.name;
    }
    return rows;
}

struct Outcome {
    int code = 0;
    std::vector<Row> rows;
};

Outcome load(FileSystem& fs)
{
    LoadedMountList loaded;
    Outcome outcome;
    try {
        loadMountList(fs, loaded);
    } catch (const IoError& error) {
        outcome.code = error.code();
    }
    outcome.rows = rowsOf(loaded.List);
    return outcome;
}

TEST(ProbePass, SameFirstFailureAsOneAtATimeForEveryArchiveAndOperation)
{
    TempFolder folder;
    makeGame(folder);
    CurrentFolder inside(folder.path());
    NativeFileSystem real;
    FaultyFileSystem fs(real);
    const std::vector<Row> complete = load(fs).rows;
    ASSERT_EQ(complete.size(), 9u);
    EXPECT_EQ(std::vector<Row>(complete.begin(), complete.begin() + 6), fixtures::mixedFolderRows());
    EXPECT_EQ(complete[8], Row::found("f.pod", false, " Track f"));

    int failures = 0;
    for (const std::string& archive : Probed) {
        for (int step = 1;; ++step) {
            ASSERT_LT(step, 10) << archive;
            // Open, size, reads and close of the one archive, in turn.
            const FaultPlan plan {step, step % 2 ? IoCode::AccessDenied : IoCode::SharingViolation, false,
                testing::AllOps, archive};
            SCOPED_TRACE(archive + ", operation " + std::to_string(step));

            fs.allowReadsInFlight(1);
            const testing::SystemHandles held;
            fs.arm(plan);
            const Outcome oneAtATime = load(fs);
            const bool failed = !fs.failedOps().empty();
            fs.disarm();
            EXPECT_EQ(fs.openFiles.count(), 0) << "an archive was left open";
            EXPECT_EQ(held.changed(), "") << "an archive was left open";

            // A failure in one thread while others hold their archives open.
            fs.allowReadsInFlight(4);
            const testing::SystemHandles heldInFlight;
            fs.arm(plan);
            const Outcome inFlight = load(fs);
            fs.disarm();
            EXPECT_EQ(fs.openFiles.count(), 0) << "an archive was left open with 4 in flight";
            EXPECT_EQ(heldInFlight.changed(), "") << "an archive was left open with 4 in flight";

            if (!failed) {
                EXPECT_EQ(oneAtATime.code, 0);
                EXPECT_EQ(inFlight.code, 0);
                EXPECT_EQ(inFlight.rows, complete);
                break;
            }
            ++failures;
            EXPECT_EQ(oneAtATime.code, plan.code);
            EXPECT_EQ(inFlight.code, plan.code);
            EXPECT_EQ(oneAtATime.rows, stoppedAt(complete, archive));
            EXPECT_EQ(inFlight.rows, oneAtATime.rows);
        }
    }
    // An open, three reads and a close for each archive; the unreadable one
    // is given up after its second read, the text position's.
    EXPECT_EQ(failures, 6 * 5 + 4);
}

// The real file layer, with archives that fail at their open, and archives
// whose open waits until another archive has failed or been closed: the
// order in which the archives finish is forced, not left to the threads.
class OrderedFileSystem final : public testing::FileSystemWrapper {
public:
    explicit OrderedFileSystem(FileSystem& inner, unsigned inFlight)
        : FileSystemWrapper(inner)
        , m_inFlight(inFlight)
    {
    }

    std::map<std::string, int> failsWith; // path -> the code its open fails with
    std::map<std::string, std::string> waitsFor; // path -> the archive that must be done first

    unsigned readsInFlight() const override { return m_inFlight; }

    std::unique_ptr<InputFile> openForReading(const std::string& path, Sharing sharing) override
    {
        if (auto it = waitsFor.find(path); it != waitsFor.end())
            waitUntilDone(it->second);
        if (auto it = failsWith.find(path); it != failsWith.end()) {
            markDone(path);
            throw IoError(it->second);
        }
        return std::make_unique<File>(inner().openForReading(path, sharing), *this, path);
    }

    // Archives opened and not yet closed, and the most there ever were.
    int open() const { return m_open; }
    int mostOpen() const { return m_mostOpen; }

private:
    class File final : public InputFile {
    public:
        File(std::unique_ptr<InputFile> inner, OrderedFileSystem& owner, std::string path)
            : m_inner(std::move(inner))
            , m_owner(owner)
            , m_path(std::move(path))
        {
            std::lock_guard lock(m_owner.m_mutex);
            m_owner.m_mostOpen = std::max(m_owner.m_mostOpen, ++m_owner.m_open);
        }
        std::uint64_t size() const override { return m_inner->size(); }
        void readAt(std::uint64_t offset, std::span<unsigned char> buffer) override { m_inner->readAt(offset, buffer); }
        std::size_t read(std::span<char> buffer) override { return m_inner->read(buffer); }
        void close() override
        {
            m_inner->close();
            {
                std::lock_guard lock(m_owner.m_mutex);
                --m_owner.m_open;
            }
            m_owner.markDone(m_path);
        }

    private:
        std::unique_ptr<InputFile> m_inner;
        OrderedFileSystem& m_owner;
        std::string m_path;
    };

    void markDone(const std::string& path)
    {
        {
            std::lock_guard lock(m_mutex);
            m_done.insert(path);
        }
        m_changed.notify_all();
    }

    void waitUntilDone(const std::string& path)
    {
        // Only a pass that never got the other archive under way waits this
        // long: a failure to report, not a hang.
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_done.count(path) != 0; }))
            throw std::runtime_error(path + " was never read while another archive waited for it");
    }

    const unsigned m_inFlight;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_done;
    int m_open = 0;
    int m_mostOpen = 0;
};

TEST(ProbePass, ArchivesFinishingOutOfOrderChangeNothing)
{
    TempFolder folder;
    makeGame(folder);
    CurrentFolder inside(folder.path());
    NativeFileSystem real;
    const std::vector<Row> complete = load(real).rows;

    const struct {
        const char* name;
        std::map<std::string, int> failsWith;
        std::map<std::string, std::string> waitsFor;
        int code; // 0: the load goes through
        std::string stoppedAt;
    } cases[] = {
        {"an archive read before the one ahead of it", {}, {{"a.pod", "f.pod"}}, 0, ""},
        {"a later failure known first loses to the earlier one", {{"b.pod", IoCode::AccessDenied},
            {"e.pod", IoCode::SharingViolation}}, {{"b.pod", "e.pod"}}, IoCode::AccessDenied, "b.pod"},
        {"track names read after the failing archive are dropped", {{"b.pod", IoCode::SharingViolation}},
            {{"b.pod", "d.pod"}}, IoCode::SharingViolation, "b.pod"},
        {"the failing archive is the last", {{"f.pod", 1005}}, {{"f.pod", "a.pod"}}, 1005, "f.pod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedFileSystem fs(real, 4);
        fs.failsWith = c.failsWith;
        fs.waitsFor = c.waitsFor;
        const Outcome outcome = load(fs);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.rows, c.code ? stoppedAt(complete, c.stoppedAt) : complete);
        EXPECT_EQ(fs.open(), 0) << "an archive was left open";
    }
}

TEST(ProbePass, HoldsNoMoreArchivesOpenThanItsRequestsInFlight)
{
    TempFolder folder;
    fixtures::GameFolderOptions options;
    options.archives = 300;
    fixtures::makeGameFolder(folder.path(), options);
    CurrentFolder inside(folder.path());
    NativeFileSystem real;
    const std::vector<Row> complete = load(real).rows;

    for (unsigned inFlight : {1u, 3u, 16u}) {
        SCOPED_TRACE(std::to_string(inFlight) + " in flight");
        OrderedFileSystem fs(real, inFlight);
        EXPECT_EQ(load(fs).rows, complete);
        EXPECT_LE(fs.mostOpen(), static_cast<int>(inFlight));
        EXPECT_EQ(fs.open(), 0);
    }
}

} // namespace
} // namespace mountlist
