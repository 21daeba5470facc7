// A real full disk: the game folder on a small file system, filled until a
// new list no longer fits. The same test on every platform; where no small
// disk can be had (SmallDisk.h), it says why it was skipped.

#include "FolderSnapshot.h"
#include "SmallDisk.h"
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/PodListFile.h"
#include "mountlist/testing/SystemHandles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;

// Both ways of saving: a new file renamed over pod.ini, and pod.ini written
// in place (here because it has a second name), where the room is set aside
// before a byte of the old list is overwritten.
void fillAndSave(bool inPlace)
{
    reliability::SmallDisk disk;
    if (!disk.ready())
        GTEST_SKIP() << "no real full disk here: " << disk.why();

    const auto game = disk.path() / "game";
    std::filesystem::create_directory(game);
    const std::string oldList = formatPodList({"a.pod", "b.pod"});
    {
        std::ofstream out(game / "pod.ini", std::ios::binary);
        out << oldList;
        ASSERT_TRUE(out.flush());
    }
    if (inPlace)
        std::filesystem::create_hard_link(game / "pod.ini", game / "backup.ini");
    const auto filler = disk.path() / "filler";
    disk.fillUpTo(filler, 16 * 1024);
    if (::testing::Test::HasFailure())
        return;
    const auto before = reliability::Snapshot(game);

    // 2000 names of 40 bytes: about 84 KB, far more than the 16 KB left.
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i)
        names.push_back("a-rather-long-archive-name-number-" + std::to_string(100000 + i) + ".pod");

    CurrentFolder inside(game);
    NativeFileSystem fs;
    const mountlist::testing::SystemHandles held;
    try {
        writePodList(fs, "pod.ini", names);
        FAIL() << "a list larger than the free space was saved";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoCode::DiskFull);
        EXPECT_EQ(error.message(), "Disk full");
    }
    EXPECT_EQ(held.changed(), "") << "the save that found the disk full left a file open";
    EXPECT_EQ(reliability::Snapshot(game), before) << "pod.ini changed or the temporary file stayed";
    EXPECT_EQ(readPodList(fs, "pod.ini").Names, (std::vector<std::string> {"a.pod", "b.pod"}));

    // A list that fits still saves on the nearly full disk, and the large
    // one once there is room.
    writePodList(fs, "pod.ini", {"c.pod"});
    EXPECT_EQ(readPodList(fs, "pod.ini").Names, std::vector<std::string> {"c.pod"});
    std::filesystem::remove(filler);
    writePodList(fs, "pod.ini", names);
    EXPECT_EQ(readPodList(fs, "pod.ini").Names, names);
    if (inPlace) {
        EXPECT_EQ(readPodList(fs, "backup.ini").Names, names);
    }
    EXPECT_EQ(held.changed(), "") << "the saves and reads after it left a file open";
}

TEST(FullDisk, ListThatDoesNotFitIsDiskFullAndKeepsTheOldOne)
{
    fillAndSave(false);
}

// Not built for Windows: its layer sets the room aside through the
// allocation size, which Wine, where the Windows tests run, accepts without
// setting anything aside, so the in-place save cannot refuse in time there.
#ifndef _WIN32
TEST(FullDisk, ListWrittenInPlaceThatDoesNotFitKeepsTheOldOne)
{
    fillAndSave(true);
}
#endif

} // namespace
} // namespace mountlist
