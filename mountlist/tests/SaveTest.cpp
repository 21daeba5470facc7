/*
 * Checks the bytes and folder entries a save leaves behind, on whichever file layer
 * NativeFileSystem names. The tests save over an existing list, then compare the file's content
 * and the folder's entries, so a wrong list and a forgotten temporary file both show. Where
 * handles matter, SystemHandles is created just before the save and asked afterwards what changed.
 */
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/PodListFile.h"
#include "mountlist/ReplaceContent.h"
#include "mountlist/Save.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "mountlist/testing/LoadMountList.h"
#include "mountlist/testing/SystemHandles.h"

#include <gtest/gtest.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::OldList;
using fixtures::TempFolder;

// Returns 0 for a save that went through. Other exceptions than IoError pass on and fail the test.
int saveError(NativeFileSystem& fs, const std::vector<std::string>& names)
{
    try {
        writePodList(fs, "pod.ini", names);
        return 0;
    } catch (const IoError& error) {
        return error.code();
    }
}

TEST(Save, WritesExactBytesAndLeavesNothingElse)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    const testing::SystemHandles held;
    writePodList(fs, "pod.ini", {"a.pod", "b.pod"});
    EXPECT_EQ(held.changed(), "") << "the save left a file open";
    EXPECT_EQ(folder.read("pod.ini"), "2\r\na.pod\r\nb.pod\r\n");
    // Shrinks the file from 17 bytes to 3, so nothing of the longer list may remain.
    writePodList(fs, "pod.ini", {});
    EXPECT_EQ(folder.read("pod.ini"), "0\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

TEST(Save, ReadOnlyPodIniIsRefusedEvenForRoot)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    // Replaces the whole mode, leaving no write bit. On POSIX root may write such a file anyway,
    // so the save must check for read-only itself.
    std::filesystem::permissions(folder.path() / "pod.ini", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    const testing::SystemHandles held;
    EXPECT_EQ(saveError(fs, {"a.pod"}), 5);
    EXPECT_EQ(held.changed(), "") << "the refused save left a file open";
    EXPECT_EQ(IoError(5).message(), "File access denied");
    EXPECT_EQ(folder.read("pod.ini"), OldList);
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

TEST(Save, ReplacesAStrayTemporaryFileFromAKilledSave)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    // The name a save gives its temporary file, so the leftover stands in the way of the next one.
    folder.write(".pod.ini.tamsel-save", "half a li");
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    writePodList(fs, "pod.ini", {"a.pod"});
    EXPECT_EQ(folder.read("pod.ini"), "1\r\na.pod\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

TEST(Save, WritesToThePodIniTheGameReadsWhateverItsCase)
{
    TempFolder folder;
    folder.write("a.pod", "x");
    // Where case matters on disk, saving to the literal name pod.ini would add a second file and
    // leave this one unchanged.
    folder.write("POD.INI", "1\r\na.pod\r\n");
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    ASSERT_TRUE(podListExists(fs));
    auto list = testing::loadMountList(fs);
    // Entry 0 is the mounted a.pod; toggling it leaves no name to save, hence the count 0.
    ToggleMounted(list, 0);
    testing::saveMountList(list, fs);
    EXPECT_EQ(folder.read("POD.INI"), "0\r\n");
    EXPECT_EQ(folder.entries(), (std::vector<std::string> {"POD.INI", "a.pod"}));
}

TEST(Save, FailureAfterTheTemporaryFileWasOpenedKeepsTheOldList)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    CurrentFolder inside(folder.path());
    NativeFileSystem real;
    testing::FaultyFileSystem fs(real);
    const testing::SystemHandles held;
    // Only writes are armed, so the temporary file is opened first and the save has something to
    // clean up when the disk is full.
    fs.arm({1, IoCode::DiskFull, true, testing::bit(testing::Op::Write)});
    int code = 0;
    try {
        writePodList(fs, "pod.ini", {"x.pod"});
    } catch (const IoError& error) {
        code = error.code();
    }
    fs.disarm();
    EXPECT_EQ(code, IoCode::DiskFull);
    EXPECT_EQ(IoError(code).message(), "Disk full");
    // A single failed write also shows that the cleanup met no injected error.
    EXPECT_EQ(fs.failedOps(), std::vector<testing::Op> {testing::Op::Write}) << "the temporary file was never written";
    EXPECT_EQ(fs.openFiles.count(), 0) << "the temporary file was left open";
    EXPECT_EQ(held.changed(), "") << "the failed save left a file open";
    EXPECT_EQ(folder.read("pod.ini"), OldList);
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

} // namespace
} // namespace mountlist
