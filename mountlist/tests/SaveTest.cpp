#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/PodListFile.h"
#include "mountlist/PosixFileSystem.h"
#include "mountlist/ReplaceFile.h"
#include "mountlist/testing/FaultyFileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(Save, FailureAfterTheTemporaryFileWasOpenedKeepsTheOldList)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    CurrentFolder inside(folder.path());
    PosixFileSystem real;
    testing::FaultyFileSystem fs(real);
    fs.arm({1, IoCode::DiskFull, true, testing::bit(testing::Op::Write)});
    int code = 0;
    try {
        WritePodList(fs, "pod.ini", {"x.pod"});
    } catch (const IoError& error) {
        code = error.code();
    }
    fs.disarm();
    EXPECT_EQ(code, IoCode::DiskFull);
    EXPECT_EQ(IoError(code).message(), "Disk full");
    EXPECT_EQ(fs.failedOps(), std::vector<testing::Op> {testing::Op::Write}) << "the temporary file was never written";
    EXPECT_EQ(folder.read("pod.ini"), OldList);
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

struct Owner {
    unsigned uid;
    unsigned gid;
    mode_t mode;
    bool operator==(const Owner&) const = default;
};

Owner ownerOf(const std::filesystem::path& path)
{
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

std::ostream& operator<<(std::ostream& out, const Owner& o)
{
    return out << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec;
}

// The save keeps the file the player had: its owner, group and mode, and its
// other names. Where a new file could not have them, pod.ini is written in
// place; where it can, the crash-safe replacement is used.
TEST(Save, KeepsTheFileThePlayerHad)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand files to another user";
    const unsigned root = 0;
    const unsigned player = fixtures::PlayerId;
    const struct Case {
        const char* name;
        bool asPlayer; // saved by the player, else by root (a save under sudo)
        Owner folder; // owner and mode of the game folder
        Owner podIni; // owner and mode of pod.ini before the save
        bool secondLink; // pod.ini has another name, "backup.ini"
        ReplaceMethod method;
    } cases[] = {
        {"root saves the player's file", false, {player, player, 0755}, {player, player, 0640}, false,
            ReplaceMethod::NewFile},
        {"root saves a file of the player's group", false, {root, root, 0755}, {root, player, 0664}, false,
            ReplaceMethod::NewFile},
        {"the player saves their own file", true, {player, player, 0755}, {player, player, 0600}, false,
            ReplaceMethod::NewFile},
        {"the player saves root's writable file", true, {player, player, 0755}, {root, root, 0666}, false,
            ReplaceMethod::InPlace},
        {"the folder refuses new files", true, {root, root, 0755}, {player, player, 0644}, false,
            ReplaceMethod::InPlace},
        {"pod.ini has a second name", false, {root, root, 0755}, {root, root, 0644}, true, ReplaceMethod::InPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("pod.ini", OldList + "and a longer old tail\r\n");
        const auto podIni = folder.path() / "pod.ini";
        ASSERT_EQ(::chown(podIni.c_str(), c.podIni.uid, c.podIni.gid), 0);
        ASSERT_EQ(::chmod(podIni.c_str(), c.podIni.mode), 0);
        if (c.secondLink)
            std::filesystem::create_hard_link(podIni, folder.path() / "backup.ini");
        ASSERT_EQ(::chown(folder.path().c_str(), c.folder.uid, c.folder.gid), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), c.folder.mode), 0);
        CurrentFolder inside(folder.path());

        auto save = [] {
            PosixFileSystem fs;
            try {
                return ReplaceFile(fs, "pod.ini", "1\r\na.pod\r\n") == ReplaceMethod::NewFile ? 1 : 2;
            } catch (const IoError& error) {
                return 100 + error.code();
            }
        };
        const int result = c.asPlayer ? fixtures::RunAsPlayer(save) : save();
        EXPECT_EQ(result, c.method == ReplaceMethod::NewFile ? 1 : 2) << "1: new file, 2: in place, 100+: error";
        EXPECT_EQ(folder.read("pod.ini"), "1\r\na.pod\r\n");
        EXPECT_EQ(ownerOf(podIni), c.podIni);
        if (c.secondLink) {
            EXPECT_EQ(folder.read("backup.ini"), "1\r\na.pod\r\n");
        }
        ::chmod(folder.path().c_str(), 0700);
        EXPECT_EQ(folder.entries().size(), c.secondLink ? 2u : 1u) << "a temporary file was left";
    }
}

// What no new file and no writing in place can get past: the file refuses.
TEST(Save, RefusesWhatThePlayerMayNotWrite)
{
    TempFolder folder;
    folder.write("pod.ini", OldList);
    const auto podIni = folder.path() / "pod.ini";
    ASSERT_EQ(::chmod(podIni.c_str(), 0644), 0); // root's, not the player's
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    CurrentFolder inside(folder.path());
    const int result = fixtures::RunAsPlayer([] {
        PosixFileSystem fs;
        try {
            WritePodList(fs, "pod.ini", {"a.pod"});
            return 0;
        } catch (const IoError& error) {
            return error.code();
        }
    });
    if (::geteuid() != 0)
        GTEST_SKIP() << "the current user owns pod.ini";
    EXPECT_EQ(result, IoCode::AccessDenied);
    EXPECT_EQ(folder.read("pod.ini"), OldList);
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

} // namespace
} // namespace mountlist
