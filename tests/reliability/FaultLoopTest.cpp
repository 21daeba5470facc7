// Every file operation of the save and of the load fails in turn, once or
// from then on, with each kind of error a disk gives. Nothing may be lost:
// after a failed save pod.ini holds the old list (or, when only the folder
// sync after the rename failed, the complete new one), no temporary file is
// left, the error names the right cause, and the next save works. A failed
// load changes nothing on disk and hands back no list at all.

#include "FolderSnapshot.h"
#include "fixtures/Fixtures.h"
#include "mountlist/FaultInjection.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/PodListFile.h"
#include "mountlist/PosixFileSystem.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::MakePodList;
using fixtures::MakeTrackArchive;
using fixtures::TempFolder;
using reliability::Snapshot;

struct ErrorCase {
    int error;
    const char* name;
    int code;
    const char* boxText;
};

const ErrorCase Errors[] = {
    {ENOSPC, "ENOSPC", IoCode::DiskFull, "Disk full."},
    {EIO, "EIO", 1000 + EIO, "I/O error 1005."},
    {EACCES, "EACCES", IoCode::AccessDenied, "File access denied."},
};

struct SaveScenario {
    const char* name;
    // Fills the folder and returns the path of the file that holds the list.
    std::function<std::string(const TempFolder&)> setUp;
};

const std::string OldList = MakePodList("2", {"a.pod", "b.pod"});
// The load marks a.pod and b.pod mounted; toggling c.pod on (index 2) and
// a.pod off gives this list.
const std::string NewList = "2\r\nb.pod\r\nc.pod\r\n";

void addArchives(const TempFolder& folder)
{
    folder.write("a.pod", MakeTrackArchive("Alpha"));
    folder.write("b.pod", MakeTrackArchive("Beta"));
    folder.write("c.pod", MakeTrackArchive("Gamma"));
}

const SaveScenario SaveScenarios[] = {
    {"plain pod.ini",
        [](const TempFolder& folder) {
            folder.write("pod.ini", OldList);
            addArchives(folder);
            return std::string("pod.ini");
        }},
    {"pod.ini linked to a file in a subfolder",
        [](const TempFolder& folder) {
            folder.write("real/list.ini", OldList);
            std::filesystem::create_symlink("real/list.ini", folder.path() / "pod.ini");
            addArchives(folder);
            return std::string("real/list.ini");
        }},
    {"POD.INI in capitals, mode 0640",
        [](const TempFolder& folder) {
            folder.write("POD.INI", OldList);
            ::chmod((folder.path() / "POD.INI").c_str(), 0640);
            addArchives(folder);
            return std::string("POD.INI");
        }},
};

MountList editedList()
{
    PosixFileSystem fs;
    MountList list = LoadMountList(fs);
    ToggleMounted(list, 0);
    ToggleMounted(list, 2);
    return list;
}

TEST(FaultLoop, SaveSurvivesEveryFailureOnceAndFromThenOn)
{
    int pointsTried = 0;
    int afterRename = 0;
    for (const auto& scenario : SaveScenarios) {
        for (const auto& e : Errors) {
            for (bool persistent : {false, true}) {
                SCOPED_TRACE(std::string(scenario.name) + ", " + e.name + (persistent ? ", from then on" : ", once"));
                for (int step = 1;; ++step) {
                    ASSERT_LT(step, 100) << "the save never got past the armed step";
                    TempFolder folder;
                    const std::string listFile = scenario.setUp(folder);
                    CurrentFolder inside(folder.path());
                    PosixFileSystem fs;
                    const MountList list = editedList();
                    const auto before = Snapshot(folder.path());

                    faults::arm({step, e.error, persistent});
                    int code = 0;
                    std::string boxText;
                    try {
                        SaveMountList(list, fs);
                    } catch (const IoError& error) {
                        code = error.code();
                        boxText = ErrorBoxText(error.message());
                    }
                    const int failures = faults::failuresInjected();
                    const faults::Op failedOp = faults::firstFailedOp();
                    faults::disarm();

                    if (failures == 0) {
                        // The save needs fewer operations than step: done.
                        EXPECT_EQ(code, 0);
                        EXPECT_EQ(folder.read(listFile), NewList);
                        EXPECT_GE(step, 8) << "suspiciously few operations in a save";
                        break;
                    }
                    ++pointsTried;
                    SCOPED_TRACE("step " + std::to_string(step) + " (" + faults::name(failedOp) + ")");
                    ASSERT_NE(code, 0) << "an injected failure was not reported";
                    EXPECT_EQ(code, e.code);
                    EXPECT_EQ(boxText, e.boxText);

                    auto after = Snapshot(folder.path());
                    if (failedOp == faults::Op::SyncFolder) {
                        // The rename is done and cannot be taken back; the
                        // new list is whole, and the failure is still shown.
                        ++afterRename;
                        EXPECT_EQ(folder.read(listFile), NewList);
                        after[listFile] = before.at(listFile);
                    }
                    EXPECT_EQ(after, before) << "pod.ini changed or a file was left behind";

                    SaveMountList(list, fs);
                    EXPECT_EQ(folder.read(listFile), NewList);
                    after = Snapshot(folder.path());
                    after[listFile] = before.at(listFile);
                    EXPECT_EQ(after, before) << "the following save left something behind";
                }
            }
        }
    }
    std::cout << "save: " << pointsTried << " injected failures survived, " << afterRename
              << " of them at the folder sync after the rename\n";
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
    PosixFileSystem fs;
    const MountList list = editedList();
    faults::arm({1, ENOSPC, true, faults::bit(faults::Op::Write) | faults::bit(faults::Op::Sync)});
    try {
        SaveMountList(list, fs);
        ADD_FAILURE() << "the save reported success";
    } catch (const IoError& error) {
        EXPECT_EQ(ErrorBoxText(error.message()), "Disk full.");
    }
    const MountList reloaded = LoadMountList(fs);
    faults::disarm();
    ASSERT_EQ(reloaded.Entries.size(), 3u);
    EXPECT_TRUE(reloaded.Entries[0].Mounted && reloaded.Entries[1].Mounted && !reloaded.Entries[2].Mounted);
    EXPECT_EQ(reloaded.Entries[0].TrackName, " Alpha");
    EXPECT_EQ(folder.entries(), (std::vector<std::string> {"a.pod", "b.pod", "c.pod", "pod.ini"}));
}

bool sameList(const MountList& a, const MountList& b)
{
    if (a.MountedCount != b.MountedCount || a.AvailableCount != b.AvailableCount || a.Entries.size() != b.Entries.size())
        return false;
    for (std::size_t i = 0; i < a.Entries.size(); ++i) {
        const auto &x = a.Entries[i], &y = b.Entries[i];
        if (x.Name != y.Name || x.TrackName != y.TrackName || x.Mounted != y.Mounted || x.HasPodName != y.HasPodName)
            return false;
    }
    return true;
}

// The load: pod.ini's open, reads and close, the folder listing, and each
// archive's open, size, reads and close. The folder has a name in other
// letter case, a missing archive, a required pod and an unreadable archive,
// so every path of the load is taken.
TEST(FaultLoop, LoadStopsWithTheRightErrorAtEveryFailure)
{
    TempFolder folder;
    folder.write("pod.ini", MakePodList("4", {"a.pod", "B.POD", "gone.pod", "music.pod"}));
    addArchives(folder);
    folder.write("music.pod", "required, never probed");
    folder.write("short.pod", std::string(150, 'x'));
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    const MountList reference = LoadMountList(fs);
    ASSERT_EQ(reference.Entries.size(), 6u);
    const auto before = Snapshot(folder.path());

    MountList shown; // what a window would hold: a previous, different list
    shown.Entries.push_back({"earlier.pod", " Earlier", true, true});
    shown.MountedCount = 1;
    const MountList earlier = shown;

    int pointsTried = 0;
    for (const auto& e : Errors) {
        for (bool persistent : {false, true}) {
            SCOPED_TRACE(std::string(e.name) + (persistent ? ", from then on" : ", once"));
            for (int step = 1;; ++step) {
                ASSERT_LT(step, 200) << "the load never got past the armed step";
                faults::arm({step, e.error, persistent});
                int code = 0;
                std::string boxText;
                try {
                    shown = LoadMountList(fs);
                } catch (const IoError& error) {
                    code = error.code();
                    boxText = ErrorBoxText(error.message());
                }
                const int failures = faults::failuresInjected();
                const faults::Op failedOp = faults::firstFailedOp();
                faults::disarm();
                if (failures == 0) {
                    EXPECT_EQ(code, 0);
                    EXPECT_TRUE(sameList(shown, reference));
                    shown = earlier;
                    break;
                }
                ++pointsTried;
                SCOPED_TRACE("step " + std::to_string(step) + " (" + faults::name(failedOp) + ")");
                ASSERT_NE(code, 0) << "an injected failure was swallowed";
                EXPECT_EQ(code, e.code);
                EXPECT_EQ(boxText, e.boxText);
                EXPECT_TRUE(sameList(shown, earlier)) << "a failed load replaced the list";
            }
        }
    }
    EXPECT_EQ(Snapshot(folder.path()), before) << "the load wrote something";
    std::cout << "load: " << pointsTried << " injected failures, each stopped the load with its error\n";
    RecordProperty("load_injection_points", pointsTried);
}

} // namespace
} // namespace mountlist
