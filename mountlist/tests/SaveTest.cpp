#include "fixtures/Fixtures.h"
#include "mountlist/FaultInjection.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/PodListFile.h"
#include "mountlist/PosixFileSystem.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::TempFolder;

const std::string OldList = "2\r\nold1.pod\r\nold2.pod\r\n";

int saveError(PosixFileSystem& fs, const std::vector<std::string>& names)
{
    try {
        WritePodList(fs, "pod.ini", names);
        return 0;
    } catch (const IoError& error) {
        return error.code();
    }
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(Save, WritesExactBytesAndLeavesNothingElse)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    WritePodList(fs, "pod.ini", {"a.pod", "b.pod"});
    EXPECT_EQ(folder.read("pod.ini"), "2\r\na.pod\r\nb.pod\r\n");
    WritePodList(fs, "pod.ini", {});
    EXPECT_EQ(folder.read("pod.ini"), "0\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

TEST(Save, ReadOnlyPodIniIsRefusedEvenForRoot)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    std::filesystem::permissions(folder.path() / "pod.ini", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    EXPECT_EQ(saveError(fs, {"a.pod"}), 5);
    EXPECT_EQ(IoError(5).message(), "File access denied");
    EXPECT_EQ(folder.read("pod.ini"), OldList);
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

TEST(Save, KeepsPermissionBits)
{
    for (mode_t mode : {0600, 0644, 0664, 0666, 0200}) {
        TempFolder folder;
        folder.write("pod.ini", OldList);
        ASSERT_EQ(::chmod((folder.path() / "pod.ini").c_str(), mode), 0);
        CurrentFolder inside(folder.path());
        PosixFileSystem fs;
        WritePodList(fs, "pod.ini", {"a.pod"});
        EXPECT_EQ(modeOf(folder.path() / "pod.ini"), mode) << std::oct << mode;
    }
}

TEST(Save, ReplacesTheFileBehindASymbolicLink)
{
    TempFolder folder;
    folder.write("real/list.ini", OldList);
    std::filesystem::create_symlink("real/list.ini", folder.path() / "pod.ini");
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    WritePodList(fs, "pod.ini", {"a.pod"});
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "pod.ini"));
    EXPECT_EQ(folder.read("real/list.ini"), "1\r\na.pod\r\n");
    EXPECT_EQ(folder.entries(), (std::vector<std::string> {"pod.ini", "real"}));
}

TEST(Save, ReplacesAStrayTemporaryFileFromAKilledSave)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    folder.write(".pod.ini.tamsel-save", "half a li");
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    WritePodList(fs, "pod.ini", {"a.pod"});
    EXPECT_EQ(folder.read("pod.ini"), "1\r\na.pod\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

TEST(Save, WritesToThePodIniTheGameReadsWhateverItsCase)
{
    TempFolder folder;
    folder.write("a.pod", "x");
    folder.write("POD.INI", "1\r\na.pod\r\n");
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    ASSERT_TRUE(PodListExists(fs));
    auto list = LoadMountList(fs);
    ToggleMounted(list, 0);
    SaveMountList(list, fs);
    EXPECT_EQ(folder.read("POD.INI"), "0\r\n");
    EXPECT_EQ(folder.entries(), (std::vector<std::string> {"POD.INI", "a.pod"}));
}

// Every file operation of the save fails in turn, with each kind of error;
// the old list must survive each failure byte for byte, with no temporary
// file left behind, and a later save must work.
TEST(Save, SurvivesAFailureAtEveryStep)
{
    const struct {
        int error;
        int code;
    } errors[] = {{ENOSPC, 101}, {EIO, 1000 + EIO}, {EACCES, 5}};
    for (const auto& e : errors) {
        int failedSaves = 0;
        for (int step = 1;; ++step) {
            TempFolder folder;
            folder.write("pod.ini", OldList);
            CurrentFolder inside(folder.path());
            PosixFileSystem fs;
            faults::arm({step, e.error, false});
            const int code = saveError(fs, {"new1.pod", "new2.pod", "new3.pod"});
            const int seen = faults::operationsSeen();
            faults::disarm();
            if (code == 0) {
                EXPECT_GT(seen, 0);
                EXPECT_LT(seen, step) << "the save finished before the armed step";
                EXPECT_EQ(folder.read("pod.ini"), "3\r\nnew1.pod\r\nnew2.pod\r\nnew3.pod\r\n");
                break;
            }
            ++failedSaves;
            EXPECT_EQ(code, e.code) << "step " << step;
            const std::string content = folder.read("pod.ini");
            // The folder sync is the one step after the rename: the new list
            // is then in place and the failure is still reported.
            if (content != OldList)
                EXPECT_EQ(content, "3\r\nnew1.pod\r\nnew2.pod\r\nnew3.pod\r\n") << "step " << step;
            EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"}) << "step " << step;
            EXPECT_EQ(saveError(fs, {"again.pod"}), 0) << "step " << step;
            EXPECT_EQ(folder.read("pod.ini"), "1\r\nagain.pod\r\n") << "step " << step;
            ASSERT_LT(step, 50) << "the save never completed";
        }
        EXPECT_GE(failedSaves, 5) << "too few operations were tried";
    }
}

TEST(Save, FailureAfterTheTemporaryFileWasOpenedKeepsTheOldList)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    // Every write fails from the first on: the temporary file is open by then.
    faults::arm({1, ENOSPC, true});
    int code = 0;
    try {
        fs.replaceFile("pod.ini", "1\r\nx.pod\r\n");
    } catch (const IoError& error) {
        code = error.code();
    }
    faults::disarm();
    EXPECT_EQ(code, 101);
    EXPECT_EQ(IoError(code).message(), "Disk full");
    EXPECT_EQ(folder.read("pod.ini"), OldList);
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

} // namespace
} // namespace mountlist
