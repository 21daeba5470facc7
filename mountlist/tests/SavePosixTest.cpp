/*
 * Checks what a save through PosixFileSystem does to the mode, owner, links and folder of a real
 * file. Each test prepares a temporary folder, makes it the current one and saves under the bare
 * name pod.ini, with writePodList or, where the way of saving matters, replaceContent. Modes and
 * owners must be set before the save, since they decide which way it can take. Saves by another
 * user go through fixtures::runAsPlayer, so their outcome is coded as one int.
 */
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/PodListFile.h"
#include "mountlist/PosixFileSystem.h"
#include "mountlist/ReplaceContent.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::OldList;
using fixtures::TempFolder;

// stat follows symbolic links, so a link gives the mode of its target. The mask drops the file
// type bits, which makes the result comparable with a literal such as 0644.
mode_t modeOf(const std::filesystem::path& path)
{
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(Save, KeepsPermissionBits)
{
    // A common umask such as 022 would clear bits of 0664 and 0666 from a newly created file, so
    // creating it with the right mode is not enough. 0200 has no read bit: an ordinary user must
    // be able to save without reading the old list.
    for (mode_t mode : {0600, 0644, 0664, 0666, 0200}) {
        TempFolder folder;
        folder.write("pod.ini", OldList);
        ASSERT_EQ(::chmod((folder.path() / "pod.ini").c_str(), mode), 0);
        CurrentFolder inside(folder.path());
        PosixFileSystem fs;
        writePodList(fs, "pod.ini", {"a.pod"});
        EXPECT_EQ(modeOf(folder.path() / "pod.ini"), mode) << std::oct << mode;
    }
}

TEST(Save, ReplacesTheFileBehindASymbolicLink)
{
    TempFolder folder;
    folder.write("real/list.ini", OldList);
    // The target is relative to the folder holding the link. A rename over pod.ini itself would
    // turn the link into a plain file and leave the old list in real/list.ini.
    std::filesystem::create_symlink("real/list.ini", folder.path() / "pod.ini");
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    writePodList(fs, "pod.ini", {"a.pod"});
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "pod.ini"));
    EXPECT_EQ(folder.read("real/list.ini"), "1\r\na.pod\r\n");
    EXPECT_EQ(folder.entries(), (std::vector<std::string> {"pod.ini", "real"}));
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

// Used by a failed EXPECT_EQ. Without std::dec at the end the stream would stay octal and misprint
// the next uid.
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
        // Doubles as the state expected after the save.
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
        // Longer than the 10 bytes saved below, so an in-place save that did not cut the file
        // would leave a tail.
        folder.write("pod.ini", OldList + "and a longer old tail\r\n");
        const auto podIni = folder.path() / "pod.ini";
        ASSERT_EQ(::chown(podIni.c_str(), c.podIni.uid, c.podIni.gid), 0);
        ASSERT_EQ(::chmod(podIni.c_str(), c.podIni.mode), 0);
        if (c.secondLink)
            std::filesystem::create_hard_link(podIni, folder.path() / "backup.ini");
        ASSERT_EQ(::chown(folder.path().c_str(), c.folder.uid, c.folder.gid), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), c.folder.mode), 0);
        CurrentFolder inside(folder.path());

        // One int keeps the outcomes apart: access denied, code 5, comes back as 105.
        auto save = [] {
            PosixFileSystem fs;
            try {
                return replaceContent(fs, "pod.ini", "1\r\na.pod\r\n") == ReplaceMethod::NewFile ? 1 : 2;
            } catch (const IoError& error) {
                return 100 + error.code();
            }
        };
        const int result = c.asPlayer ? fixtures::runAsPlayer(save) : save();
        EXPECT_EQ(result, c.method == ReplaceMethod::NewFile ? 1 : 2) << "1: new file, 2: in place, 100+: error";
        EXPECT_EQ(folder.read("pod.ini"), "1\r\na.pod\r\n");
        EXPECT_EQ(ownerOf(podIni), c.podIni);
        // Both names share one file, so writing in place shows under backup.ini too; a rename
        // would leave the old list there.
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
    // The folder lets the player create and rename files, so a replacement by rename would
    // succeed. The refusal has to come from the mode of pod.ini itself.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    CurrentFolder inside(folder.path());
    const int result = fixtures::runAsPlayer([] {
        PosixFileSystem fs;
        try {
            writePodList(fs, "pod.ini", {"a.pod"});
            return 0;
        } catch (const IoError& error) {
            return error.code();
        }
    });
    // Without root the file belongs to the user who saves, so no refusal can be expected.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the current user owns pod.ini";
    EXPECT_EQ(result, IoCode::AccessDenied);
    EXPECT_EQ(folder.read("pod.ini"), OldList);
    EXPECT_EQ(folder.entries(), std::vector<std::string> {"pod.ini"});
}

} // namespace
} // namespace mountlist
