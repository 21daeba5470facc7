// A real full disk: the game folder on a small tmpfs, filled until a new list
// no longer fits. Needs root and a kernel that lets the test mount; elsewhere
// the test says why it was skipped.

#include "FolderSnapshot.h"
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/PodListFile.h"
#include "mountlist/PosixFileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::TempFolder;

class MountedTmpfs {
public:
    explicit MountedTmpfs(const std::filesystem::path& at)
        : m_at(at)
    {
        if (::geteuid() != 0) {
            m_why = "not running as root";
            return;
        }
        if (::mount("tamsel-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0) {
            m_why = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~MountedTmpfs()
    {
        if (m_mounted)
            ::umount2(m_at.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

private:
    std::filesystem::path m_at;
    bool m_mounted = false;
    std::string m_why;
};

// Fills the file system with one file until a write is refused, then frees
// `keep` bytes, so that a small file still fits and a large one does not.
void fillUpTo(const std::filesystem::path& filler, std::size_t keep)
{
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    off_t written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0) {
            ASSERT_EQ(errno, ENOSPC);
            break;
        }
        written += n;
    }
    ASSERT_EQ(::ftruncate(fd, written > static_cast<off_t>(keep) ? written - static_cast<off_t>(keep) : 0), 0);
    ::close(fd);
}

// Both ways of saving: a new file renamed over pod.ini, and pod.ini written
// in place (here because it has a second name), where the room is set aside
// before a byte of the old list is overwritten.
void fillAndSave(bool inPlace)
{
    TempFolder mountPoint;
    MountedTmpfs tmpfs(mountPoint.path());
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no real full disk here: " << tmpfs.why();

    const auto game = mountPoint.path();
    const std::string oldList = FormatPodList({"a.pod", "b.pod"});
    {
        std::FILE* f = std::fopen((game / "pod.ini").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(oldList.data(), 1, oldList.size(), f);
        std::fclose(f);
    }
    if (inPlace)
        std::filesystem::create_hard_link(game / "pod.ini", game / "backup.ini");
    fillUpTo(game / "filler", 16 * 1024);
    const auto before = reliability::Snapshot(game);

    // 2000 names of 40 bytes: about 84 KB, far more than the 16 KB left.
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i)
        names.push_back("a-rather-long-archive-name-number-" + std::to_string(100000 + i) + ".pod");

    CurrentFolder inside(game);
    PosixFileSystem fs;
    try {
        WritePodList(fs, "pod.ini", names);
        FAIL() << "a list larger than the free space was saved";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoCode::DiskFull);
        EXPECT_EQ(error.message(), "Disk full");
    }
    EXPECT_EQ(reliability::Snapshot(game), before) << "pod.ini changed or the temporary file stayed";
    EXPECT_EQ(ReadPodList(fs, "pod.ini").Names, (std::vector<std::string> {"a.pod", "b.pod"}));

    // A list that fits still saves on the nearly full disk.
    WritePodList(fs, "pod.ini", {"c.pod"});
    EXPECT_EQ(ReadPodList(fs, "pod.ini").Names, std::vector<std::string> {"c.pod"});
    std::filesystem::remove(game / "filler");
    WritePodList(fs, "pod.ini", names);
    EXPECT_EQ(ReadPodList(fs, "pod.ini").Names, names);
    if (inPlace) {
        EXPECT_EQ(ReadPodList(fs, "backup.ini").Names, names);
    }
}

TEST(FullDisk, ListThatDoesNotFitIsDiskFullAndKeepsTheOldOne)
{
    fillAndSave(false);
}

TEST(FullDisk, ListWrittenInPlaceThatDoesNotFitKeepsTheOldOne)
{
    fillAndSave(true);
}

} // namespace
} // namespace mountlist
