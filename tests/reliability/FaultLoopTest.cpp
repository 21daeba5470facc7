// Every primitive file operation of the save and of the load fails in turn,
// once or from then on, with each kind of error a disk gives, through a test
// file layer wrapped around the real one. Nothing may be lost: after a failed
// save pod.ini holds the old list (or, when only the folder sync after the
// rename failed, the complete new one), no temporary file is left unless the
// clean-up itself failed, the error names the right cause, and the next save
// works. A failed load changes nothing on disk and leaves the list within
// what a save may safely write. After every failure, wherever in the save or
// the load it comes, no file or folder is still open, neither by the count of
// the fault layer nor by the system's count of the process's descriptors or
// handles, which also sees what the real layer beneath opened: on Windows a
// handle left on pod.ini would lock the player's file.

#include "FolderSnapshot.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Row.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/PodListFile.h"
#include "mountlist/ReplaceContent.h"
#include "mountlist/Save.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "mountlist/testing/LoadMountList.h"
#include "mountlist/testing/SystemHandles.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::makePodList;
using fixtures::makeTrackArchive;
using fixtures::rowsOf;
using fixtures::TempFolder;
using reliability::Snapshot;
using testing::FaultyFileSystem;
using testing::Op;

struct ErrorCase {
    int code;
    const char* name;
    const char* message;
};

const ErrorCase Errors[] = {
    {IoCode::DiskFull, "disk full", "Disk full"},
    {1005, "read error", "I/O error 1005"},
    {IoCode::AccessDenied, "access denied", "File access denied"},
};

struct SaveScenario {
    const char* name;
    // Fills the folder and returns the path of the file that holds the list.
    std::function<std::string(const TempFolder&)> setUp;
    // The save writes the old file in place: there a failure between the
    // first write and the cut may leave other bytes, which must still read
    // back as the old list or the new one.
    ReplaceMethod method = ReplaceMethod::NewFile;
};

const std::vector<std::string> OldNames = {"a.pod", "b.pod"};
const std::string OldList = makePodList("2", OldNames);
// The load marks a.pod and b.pod mounted; toggling c.pod on (index 2) and
// a.pod off gives this list.
const std::vector<std::string> NewNames = {"b.pod", "c.pod"};
const std::string NewList = "2\r\nb.pod\r\nc.pod\r\n";

void addArchives(const TempFolder& folder)
{
    folder.write("a.pod", makeTrackArchive("Alpha"));
    folder.write("b.pod", makeTrackArchive("Beta"));
    folder.write("c.pod", makeTrackArchive("Gamma"));
}

const SaveScenario SaveScenarios[] = {
    {"plain pod.ini",
        [](const TempFolder& folder) {
            folder.write("pod.ini", OldList);
            addArchives(folder);
            return std::string("pod.ini");
        }},
#ifndef _WIN32 // a POSIX setup: see Win32FileSystem::finalPath
    {"pod.ini linked to a file in a subfolder",
        [](const TempFolder& folder) {
            folder.write("real/list.ini", OldList);
            std::filesystem::create_symlink("real/list.ini", folder.path() / "pod.ini");
            addArchives(folder);
            return std::string("real/list.ini");
        }},
#endif
    {"POD.INI in capitals, mode 0640",
        [](const TempFolder& folder) {
            folder.write("POD.INI", OldList);
            std::filesystem::permissions(folder.path() / "POD.INI", std::filesystem::perms(0640));
            addArchives(folder);
            return std::string("POD.INI");
        }},
    {"pod.ini with a second hard link, written in place",
        [](const TempFolder& folder) {
            // A longer old list, so that an uncut file holds more than the new one.
            folder.write("pod.ini", OldList + "an old tail that the new list does not cover\r\n");
            std::filesystem::create_hard_link(folder.path() / "pod.ini", folder.path() / "backup.ini");
            addArchives(folder);
            return std::string("pod.ini");
        },
        ReplaceMethod::InPlace},
};

LoadedMountList editedList()
{
    NativeFileSystem fs;
    LoadedMountList loaded;
    loadMountList(fs, loaded);
    ToggleMounted(loaded.List, 0);
    ToggleMounted(loaded.List, 2);
    return loaded;
}

bool contains(const std::vector<Op>& ops, Op op)
{
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

TEST(FaultLoop, SaveSurvivesEveryFailureOnceAndFromThenOn)
{
    int pointsTried = 0;
    int afterRename = 0;
    int takenInPlace = 0;
    for (const auto& scenario : SaveScenarios) {
        for (const auto& e : Errors) {
            for (bool persistent : {false, true}) {
                SCOPED_TRACE(std::string(scenario.name) + ", " + e.name + (persistent ? ", from then on" : ", once"));
                for (int step = 1;; ++step) {
                    ASSERT_LT(step, 100) << "the save never got past the armed step";
                    TempFolder folder;
                    const std::string listFile = scenario.setUp(folder);
                    CurrentFolder inside(folder.path());
                    NativeFileSystem real;
                    FaultyFileSystem fs(real);
                    const LoadedMountList list = editedList();
                    const auto before = Snapshot(folder.path());

                    const testing::SystemHandles held;
                    fs.arm({step, e.code, persistent});
                    int code = 0;
                    std::string message;
                    try {
                        saveMountList(list, fs);
                    } catch (const IoError& error) {
                        code = error.code();
                        message = error.message();
                    }
                    const std::vector<Op> failed = fs.failedOps();
                    fs.disarm();
                    EXPECT_EQ(fs.openFiles.count(), 0) << "the save left a file open (step " << step << ")";
                    EXPECT_EQ(held.changed(), "") << "the save left a file open (step " << step << ")";

                    if (failed.empty()) {
                        // The save needs fewer operations than step: done.
                        EXPECT_EQ(code, 0);
                        EXPECT_EQ(folder.read(listFile), NewList);
                        EXPECT_GE(step, 8) << "suspiciously few operations in a save";
                        break;
                    }
                    ++pointsTried;
                    SCOPED_TRACE("step " + std::to_string(step) + " (" + testing::name(failed.front()) + ")");
                    auto after = Snapshot(folder.path());
                    if (code == 0) {
                        // A refusal to create the new file or to give it the
                        // old owner sends the save to the old file itself.
                        ++takenInPlace;
                        EXPECT_EQ(e.code, IoCode::AccessDenied) << "a failure other than a refusal was swallowed";
                        EXPECT_EQ(folder.read(listFile), NewList);
                        EXPECT_FALSE(folder.exists(temporaryNameFor(listFile)));
                        continue;
                    }
                    EXPECT_EQ(code, e.code);
                    EXPECT_EQ(message, e.message);

                    if (failed.front() == Op::SyncFolder) {
                        // The rename is done and cannot be taken back; the
                        // new list is whole, and the failure is still shown.
                        ++afterRename;
                        EXPECT_EQ(folder.read(listFile), NewList);
                        after[listFile] = before.at(listFile);
                    }
                    if (scenario.method == ReplaceMethod::InPlace) {
                        const auto names = readPodList(real, listFile).Names;
                        EXPECT_TRUE(names == OldNames || names == NewNames) << "pod.ini reads back as neither list";
                        after[listFile] = before.at(listFile);
                        after["backup.ini"] = before.at("backup.ini");
                    }
                    // Only a failed clean-up leaves the temporary file, and the
                    // next save replaces it.
                    if (contains(failed, Op::Remove))
                        after.erase(temporaryNameFor(listFile));
                    EXPECT_EQ(after, before) << "pod.ini changed or a file was left behind";

                    const testing::SystemHandles heldByTheNext;
                    saveMountList(list, fs);
                    EXPECT_EQ(fs.openFiles.count(), 0) << "the following save left a file open";
                    EXPECT_EQ(heldByTheNext.changed(), "") << "the following save left a file open";
                    EXPECT_EQ(folder.read(listFile), NewList);
                    after = Snapshot(folder.path());
                    after[listFile] = before.at(listFile);
                    if (scenario.method == ReplaceMethod::InPlace)
                        after["backup.ini"] = before.at("backup.ini");
                    EXPECT_EQ(after, before) << "the following save left something behind";
                }
            }
        }
    }
    std::cout << "save: " << pointsTried << " injected failures survived, " << afterRename
              << " of them at the folder sync after the rename, " << takenInPlace
              << " refusals answered by writing in place\n";
    RecordProperty("save_injection_points", pointsTried);
}

// A disk that is full for writing while reading still works: the save fails
// with "Disk full" and the next start finds the old list in full.
TEST(FaultLoop, FullDiskForWritesKeepsTheListLoadable)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    addArchives(folder);
    CurrentFolder inside(folder.path());
    NativeFileSystem real;
    FaultyFileSystem fs(real);
    const LoadedMountList list = editedList();
    const testing::SystemHandles held;
    fs.arm({1, IoCode::DiskFull, true, testing::bit(Op::Write) | testing::bit(Op::Reserve) | testing::bit(Op::Sync)});
    try {
        saveMountList(list, fs);
        ADD_FAILURE() << "the save reported success";
    } catch (const IoError& error) {
        EXPECT_EQ(error.message(), "Disk full");
    }
    EXPECT_EQ(fs.openFiles.count(), 0) << "the failed save left a file open";
    EXPECT_EQ(held.changed(), "") << "the failed save left a file open";
    const MountList reloaded = testing::loadMountList(fs);
    fs.disarm();
    EXPECT_EQ(fs.openFiles.count(), 0) << "the load left a file open";
    EXPECT_EQ(held.changed(), "") << "the load left a file open";
    ASSERT_EQ(reloaded.Entries.size(), 3u);
    EXPECT_TRUE(reloaded.Entries[0].Mounted && reloaded.Entries[1].Mounted && !reloaded.Entries[2].Mounted);
    EXPECT_EQ(reloaded.Entries[0].TrackName, " Alpha");
    EXPECT_EQ(folder.entries(), (std::vector<std::string> {"a.pod", "b.pod", "c.pod", "pod.ini"}));
}

bool sameList(const MountList& a, const MountList& b)
{
    return a.MountedCount == b.MountedCount && a.AvailableCount == b.AvailableCount && rowsOf(a) == rowsOf(b);
}

// A load stopped in the probe pass: the whole list of the merge, nothing
// appended twice, every pod name kept, the counters of the merge, and the
// track names of the reference up to the entry that failed; from there on
// each probed entry shows its name, as the merge left it.
::testing::AssertionResult stoppedInProbePass(const MountList& list, const MountList& reference)
{
    if (list.MountedCount != reference.MountedCount || list.AvailableCount != reference.AvailableCount)
        return ::testing::AssertionFailure() << "counters differ";
    if (list.Entries.size() != reference.Entries.size())
        return ::testing::AssertionFailure() << list.Entries.size() << " entries, not " << reference.Entries.size();
    bool stopped = false;
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
        const PodEntry& e = list.Entries[i];
        const PodEntry& r = reference.Entries[i];
        if (e.Name != r.Name || e.Mounted != r.Mounted || e.HasPodName != r.HasPodName)
            return ::testing::AssertionFailure() << "entry " << i << " is not the merge's";
        const bool probed = e.HasPodName && !isRequiredPod(e.Name);
        if (probed && e.TrackName != r.TrackName && e.TrackName == e.Name)
            stopped = true;
        else if (e.TrackName != (stopped && probed ? e.Name : r.TrackName))
            return ::testing::AssertionFailure() << "entry " << i << " shows \"" << e.TrackName << "\"";
    }
    return ::testing::AssertionSuccess();
}

// The load: pod.ini's open, reads and close, the folder listing, and each
// archive's open, size, reads and close. The folder has every kind of entry
// (a name in other letter case, a missing archive, a required pod, an
// unreadable archive, one in the folder only), so every path of the load is
// taken.
TEST(FaultLoop, LoadStopsWithTheRightErrorAtEveryFailure)
{
    TempFolder folder;
    fixtures::makeMixedFolder(folder);
    CurrentFolder inside(folder.path());
    NativeFileSystem real;
    FaultyFileSystem fs(real);
    const MountList reference = testing::loadMountList(fs);
    ASSERT_EQ(reference.Entries.size(), 6u);
    const auto before = Snapshot(folder.path());

    LoadedMountList earlier; // what a window would hold: a previous, different list
    earlier.List.Entries.push_back({"earlier.pod", " Earlier", true, true, {}});
    earlier.List.MountedCount = 1;

    int pointsTried = 0;
    int stoppedInProbe = 0;
    int byExactNames = 0;
    for (const auto& e : Errors) {
        for (bool persistent : {false, true}) {
            SCOPED_TRACE(std::string(e.name) + (persistent ? ", from then on" : ", once"));
            for (int step = 1;; ++step) {
                ASSERT_LT(step, 200) << "the load never got past the armed step";
                LoadedMountList shown = earlier;
                const testing::SystemHandles held;
                fs.arm({step, e.code, persistent});
                int code = 0;
                std::string message;
                try {
                    loadMountList(fs, shown);
                } catch (const IoError& error) {
                    code = error.code();
                    message = error.message();
                }
                const std::vector<Op> failed = fs.failedOps();
                fs.disarm();
                EXPECT_EQ(fs.openFiles.count(), 0) << "the load left a file open (step " << step << ")";
                EXPECT_EQ(held.changed(), "") << "the load left a file open (step " << step << ")";
                if (failed.empty()) {
                    EXPECT_EQ(code, 0);
                    EXPECT_TRUE(shown.PodListRead);
                    EXPECT_TRUE(sameList(shown.List, reference));
                    break;
                }
                ++pointsTried;
                SCOPED_TRACE("step " + std::to_string(step) + " (" + testing::name(failed.front()) + ")");
                if (code == 0) {
                    // A game folder that may not be listed is loaded by the
                    // exact names of pod.ini, with nothing to merge.
                    ++byExactNames;
                    EXPECT_EQ(failed.front(), Op::ListFolder) << "an injected failure was swallowed";
                    EXPECT_EQ(e.code, IoCode::AccessDenied) << "an injected failure was swallowed";
                    EXPECT_TRUE(shown.PodListRead);
                    EXPECT_EQ(shown.List.Entries.size(), 5u);
                    continue;
                }
                EXPECT_EQ(code, e.code);
                EXPECT_EQ(message, e.message);
                if (shown.PodListRead) {
                    ++stoppedInProbe;
                    EXPECT_TRUE(stoppedInProbePass(shown.List, reference));
                } else {
                    EXPECT_TRUE(sameList(shown.List, earlier.List)) << "a load that read no pod.ini changed the list";
                }
            }
        }
    }
    EXPECT_GT(stoppedInProbe, 0);
    EXPECT_EQ(Snapshot(folder.path()), before) << "the load wrote something";
    std::cout << "load: " << pointsTried << " injected failures, each stopped the load with its error, "
              << stoppedInProbe << " of them in the probe pass with the merged list kept; " << byExactNames
              << " refused listings loaded by exact names\n";
    RecordProperty("load_injection_points", pointsTried);
}

} // namespace
} // namespace mountlist
