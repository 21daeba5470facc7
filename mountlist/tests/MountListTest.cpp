/*
 * Tests how a mount list is built from the names in pod.ini and the archives in a game folder, how
 * switching an entry moves the two counters, and which names a save takes. The folder tests go
 * through Game, which writes real files into a temporary folder: build() makes the list,
 * ToggleMounted() changes it, and select() picks the names to save. The list belongs to the test,
 * while build() and select() each look at the disk afresh, so a change to the files between them
 * counts. At this stage a found ordinary entry has its own pod name as track name.
 */
#include "fixtures/Fixtures.h"
#include "fixtures/Row.h"
#include "mountlist/MountList.h"
#include "mountlist/PosixFileSystem.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::Row;
using fixtures::rowsOf;
using fixtures::TempFolder;

// A game folder holding these files, with the list built from these names.
struct Game {
    TempFolder folder;
    PosixFileSystem fs;

    explicit Game(const std::vector<std::string>& files)
    {
        for (const auto& file : files)
            folder.write(file, "archive");
    }

    // The count stands for pod.ini's count line and is passed apart from the names, so that a test
    // can let the two disagree. Paths are relative, so the call has to run inside the game folder.
    MountList build(const std::vector<std::string>& names, std::int32_t count)
    {
        CurrentFolder inside(folder.path());
        GameFolder game(fs);
        return BuildMountList(game, names, count);
    }

    // Makes a GameFolder of its own because one lists a folder only once: a listing kept from
    // build() would miss files made or removed since.
    SaveSelection select(const MountList& list)
    {
        CurrentFolder inside(folder.path());
        GameFolder game(fs);
        return SelectForSave(list, game);
    }
};

// Shown as the track name of a required pod in place of its own name. The comparison is exact, so
// the leading space and the spelling count.
const std::string Required = " Required File, Dont Remove!";

// The mark column's texts, as the table shows them.
TEST(MountList, MountedMarks)
{
    // Both texts are nine characters wide, six spaces and YES or seven and No, so the marks end in
    // the same column.
    EXPECT_EQ(mountedMark(true), "      YES");
    EXPECT_EQ(mountedMark(false), "       No");
}

TEST(MountList, EmptyFolderAndCountZero)
{
    Game game({});
    auto list = game.build({}, 0);
    EXPECT_TRUE(list.Entries.empty());
    EXPECT_EQ(list.MountedCount, 0);
    EXPECT_EQ(list.AvailableCount, 0);
    // With no entries both -1 and 0 are out of range, and such a call must leave the counters
    // alone.
    ToggleMounted(list, -1);
    ToggleMounted(list, 0);
    EXPECT_EQ(list.MountedCount, 0);
    EXPECT_EQ(list.AvailableCount, 0);
    auto selection = game.select(list);
    EXPECT_EQ(selection.Count, 0);
    EXPECT_TRUE(selection.Names.empty());
}

TEST(MountList, CountersFollowTheCountLineNotTheEntries)
{
    Game game({"a.pod", "b.pod", "c.pod"});
    // Three names under a count line of 5: MountedCount takes the 5 as it stands, and
    // AvailableCount is entries less count, 3 - 5 = -2.
    auto list = game.build({"a.pod", "b.pod", "c.pod"}, 5);
    EXPECT_EQ(rowsOf(list), (std::vector<Row> {Row::found("a.pod", true, "a.pod"), Row::found("b.pod", true, "b.pod"),
                                Row::found("c.pod", true, "c.pod")}));
    EXPECT_EQ(list.MountedCount, 5);
    EXPECT_EQ(list.AvailableCount, -2);
    ToggleMounted(list, 0);
    EXPECT_EQ(list.MountedCount, 4);
    EXPECT_EQ(list.AvailableCount, -1);
    // The selection counts the names it takes: two are left here, though MountedCount says 4.
    auto selection = game.select(list);
    EXPECT_EQ(selection.Count, 2);
    EXPECT_EQ(selection.Names, (std::vector<std::string> {"b.pod", "c.pod"}));
}

TEST(MountList, FolderMerge)
{
    // Rows come in a fixed order: first the names of pod.ini, as spelled there and with their
    // duplicates, then the archives no name covers, unmounted. Of folder names equal without case
    // the first in order is offered, so DUP.POD stands for dup.pod too.
    const struct {
        const char* label;
        std::vector<std::string> files;
        std::vector<std::string> names;
        std::vector<Row> rows;
    } cases[] = {
        {"duplicates in pod.ini stay, nothing appended", {"a.pod"}, {"a.pod", "a.pod"},
            {Row::found("a.pod", true, "a.pod"), Row::found("a.pod", true, "a.pod")}},
        {"pod.ini spelling wins over the folder's", {"a.pod"}, {"A.POD"}, {Row::found("A.POD", true, "A.POD")}},
        {"appended in case-blind order, other files ignored", {"B.pod", "a.pod", "c.POD", "x.txt", "d.pod.bak"}, {},
            {Row::found("a.pod", false, "a.pod"), Row::found("B.pod", false, "B.pod"),
                Row::found("c.POD", false, "c.POD")}},
        {"folder names equal without case appended once", {"dup.pod", "DUP.POD"}, {}, {Row::found("DUP.POD", false, "DUP.POD")}},
        {"required pod from the folder", {"ui.pod"}, {}, {Row::found("ui.pod", false, Required)}},
        {"required pod missing but named", {}, {"music.pod"}, {Row::found("music.pod", true, Required)}},
        {"missing ordinary pod", {}, {"gone.pod"}, {Row::notFound("gone.pod", true)}},
        {"names are not case-folded beyond a to z", {"\xe9t\xe9.pod"}, {"\xc9T\xc9.POD"},
            {Row::notFound("\xc9T\xc9.POD", true), Row::found("\xe9t\xe9.pod", false, "\xe9t\xe9.pod")}},
        {"a pod.ini name found in another letter case", {"track.pod"}, {"TRACK.POD"}, {Row::found("TRACK.POD", true, "TRACK.POD")}},
        {"one name covers every archive equal to it", {"DUP.POD", "dup.pod"}, {"Dup.pod"}, {Row::found("Dup.pod", true, "Dup.pod")}},
        {"names equal without case each keep their own spelling", {"dup.pod"}, {"DUP.POD", "dup.pod"},
            {Row::found("DUP.POD", true, "DUP.POD"), Row::found("dup.pod", true, "dup.pod")}},
        {"an archive whose name holds a backslash is looked for through a folder, as Windows reads it",
            {"back\\slash.pod"}, {}, {Row::notFound("back\\slash.pod", false)}},
        {"an archive whose name holds a backslash, found through its folder", {"back\\slash.pod", "back/slash.pod"}, {}, {Row::found("back\\slash.pod", false, "back\\slash.pod")}},
    };
    for (const auto& c : cases) {
        Game game(c.files);
        auto list = game.build(c.names, static_cast<std::int32_t>(c.names.size()));
        EXPECT_EQ(rowsOf(list), c.rows) << c.label;
        // The count passed equals the number of names, so what remains is the number of appended
        // rows: three archives and no names give 3.
        EXPECT_EQ(list.AvailableCount, static_cast<std::int32_t>(c.rows.size() - c.names.size())) << c.label;
    }
}

TEST(MountList, RequiredPodsMatchWithoutCaseAndNothingElse)
{
    for (const char* name : {"music.pod", "Music.Pod", "MUSIC.POD", "sound.pod", "ui.pod", "cockpit.pod", "truck.pod",
             "truck2.pod", "STARTUP.POD"})
        EXPECT_TRUE(isRequiredPod(name)) << name;
    // The whole name is compared, with nothing trimmed and no folder taken off: a trailing space
    // is enough to make it an ordinary pod.
    for (const char* name : {"music.pod ", " music.pod", "sub\\music.pod", "sub/music.pod", "music.po", "truck3.pod", ""})
        EXPECT_FALSE(isRequiredPod(name)) << name;
}

TEST(MountList, OnlyRegularVisibleFilesAreListed)
{
    Game game({"real.pod", ".hidden.pod", "named-hidden.pod"});
    const auto& dir = game.folder.path();
    std::filesystem::create_directory(dir / "folder.pod");
    ASSERT_EQ(::mkfifo((dir / "fifo.pod").c_str(), 0644), 0);
    // A link counts as what it leads to: link.pod reaches a regular file and is listed, while the
    // links to nothing and to a folder are not.
    std::filesystem::create_symlink("real.pod", dir / "link.pod");
    std::filesystem::create_symlink("nowhere.pod", dir / "dangling.pod");
    std::filesystem::create_symlink("folder.pod", dir / "linkdir.pod");
    // A regular file, yet it gets no row. Names in pod.ini are ended by a carriage return and line
    // feed, so this one could not stand on a line.
    game.folder.write("cr\r.pod", "x");
    {
        int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::string path = (dir / "sock.pod").string();
        // A socket address holds only a short path, and the copy needs room for the closing zero.
        // In a temporary folder with a longer path the socket is not made, and the expected rows
        // stay the same.
        if (path.size() < sizeof address.sun_path) {
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        ::close(s);
    }
    auto list = game.build({".hidden.pod", "fifo.pod"}, 2);
    EXPECT_EQ(rowsOf(list), (std::vector<Row> {
                              Row::found(".hidden.pod", true, ".hidden.pod"), // named, so found though hidden
                              Row::notFound("fifo.pod", true), // named, but not a file
                              Row::found("link.pod", false, "link.pod"),
                              Row::found("named-hidden.pod", false, "named-hidden.pod"),
                              Row::found("real.pod", false, "real.pod"),
                          }));
}

// A folder sorts before the archive that differs from it only in case, so
// the name's match starts at the folder and must still reach the archive.
TEST(MountList, ANameMatchingAFolderAndAnArchiveCoversTheArchive)
{
    Game game({"x.pod", "y.pod"});
    std::filesystem::create_directory(game.folder.path() / "X.POD");
    auto list = game.build({"x.pod"}, 1);
    // Were the match to end at the folder X.POD, x.pod would appear a second time, as an unmounted
    // archive.
    EXPECT_EQ(rowsOf(list), (std::vector<Row> {Row::found("x.pod", true, "x.pod"), Row::found("y.pod", false, "y.pod")}));
}

TEST(MountList, ToggleTwiceRestores)
{
    Game game({"a.pod", "b.pod"});
    auto list = game.build({"a.pod"}, 1);
    const auto before = rowsOf(list);
    // Entry 0 starts mounted and entry 1 does not, so both directions are tried, each from
    // counters of 1 and 1.
    for (std::ptrdiff_t i : {0, 1}) {
        ToggleMounted(list, i);
        EXPECT_NE(rowsOf(list), before);
        ToggleMounted(list, i);
        EXPECT_EQ(rowsOf(list), before);
        EXPECT_EQ(list.MountedCount, 1);
        EXPECT_EQ(list.AvailableCount, 1);
    }
}

// Signed overflow is undefined in C++, so the counters cannot rely on plain int arithmetic to give
// these values.
TEST(MountList, CountersWrapInTwosComplement)
{
    Game game({"a.pod", "b.pod"});
    auto list = game.build({"a.pod"}, INT_MIN);
    EXPECT_EQ(list.MountedCount, INT_MIN);
    EXPECT_EQ(list.AvailableCount, INT_MIN + 2); // 2 - INT_MIN wraps
    ToggleMounted(list, 0); // mounted → not: count goes down past INT_MIN
    EXPECT_EQ(list.MountedCount, INT_MAX);
    EXPECT_EQ(list.AvailableCount, INT_MIN + 3);

    auto top = game.build({}, INT_MAX);
    // With no names given, entry 0 is a.pod from the folder, not mounted.
    ToggleMounted(top, 0); // not mounted → mounted: count goes up past INT_MAX
    EXPECT_EQ(top.MountedCount, INT_MIN);
}

TEST(MountList, SaveTakesMountedEntriesWhoseFilesExistNow)
{
    Game game({"a.pod", "b.pod", "ui.pod"});
    // The names take places 0 to 3 in pod.ini's order, and b.pod follows at 4. The required
    // music.pod has no file, but only the save drops it.
    auto list = game.build({"a.pod", "late.pod", "music.pod", "ui.pod"}, 4);
    ToggleMounted(list, 4); // b.pod, appended from the folder
    // An entry is saved only if its file was found at the load and is still there: late.pod fails
    // the first condition, a.pod the second.
    game.folder.write("late.pod", "made after the load");
    std::filesystem::remove(game.folder.path() / "a.pod");
    auto selection = game.select(list);
    // a.pod has gone; late.pod had no file at the load; music.pod has none.
    EXPECT_EQ(selection.Names, (std::vector<std::string> {"ui.pod", "b.pod"}));
    EXPECT_EQ(selection.Count, 2);

    ToggleMounted(list, 3); // a required pod can be switched off like any other
    EXPECT_EQ(game.select(list).Names, (std::vector<std::string> {"b.pod"}));
}

TEST(MountList, SaveWritesNamesAsPodIniSpellsThem)
{
    Game game({"a.pod"});
    auto list = game.build({"A.POD"}, 1);
    // The file on disk is a.pod, but the save keeps the spelling of the entry, so an unchanged
    // list does not rewrite the player's names.
    EXPECT_EQ(game.select(list).Names, (std::vector<std::string> {"A.POD"}));
}

} // namespace
} // namespace mountlist
