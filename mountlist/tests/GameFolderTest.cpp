#include "fixtures/Fixtures.h"
#include "mountlist/GameFolder.h"
#include "mountlist/IoError.h"
#include "mountlist/testing/CountingFileSystem.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "mountlist/testing/PodArchives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::TempFolder;
using testing::CountingFileSystem;

TEST(GameFolder, ResolvesTheWayWindowsWould)
{
    TempFolder folder;
    folder.write("music.pod", "x");
    folder.write("Data/Tracks/dunes.pod", "x");
    folder.write("exact.pod", "x");
    folder.write("EXACT.POD", "x");
    folder.write("twin.pod", "x");
    folder.write("TWIN.pod", "x");
    folder.write("back\\slash.pod", "x");
    std::filesystem::create_directory(folder.path() / "dir.pod");
    ASSERT_EQ(::mkfifo((folder.path() / "fifo.pod").c_str(), 0644), 0);
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    GameFolder game(fs);

    const struct {
        const char* name;
        std::optional<std::string> path;
    } cases[] = {
        {"music.pod", "music.pod"},
        {"MUSIC.POD", "music.pod"},
        {"exact.pod", "exact.pod"}, // the exact spelling wins over a case-blind match
        {"EXACT.POD", "EXACT.POD"},
        {"Exact.Pod", "EXACT.POD"}, // several case-blind matches: the first in order
        {"Twin.POD", "TWIN.pod"},
        {"data\\tracks\\DUNES.POD", "Data/Tracks/dunes.pod"},
        {"DATA/TRACKS/dunes.pod", "Data/Tracks/dunes.pod"},
        {"data\\\\tracks\\dunes.pod", "Data/Tracks/dunes.pod"},
        {".\\data\\tracks\\..\\tracks\\dunes.pod", "Data/Tracks/../Tracks/dunes.pod"},
        {"back\\slash.pod", "back\\slash.pod"}, // a real file of that name
        {"data", std::nullopt}, // a folder is not a file
        {"dir.pod", std::nullopt},
        {"fifo.pod", std::nullopt},
        {"music.pod\\x", std::nullopt},
        {"nothing.pod", std::nullopt},
        {"nowhere\\music.pod", std::nullopt},
        {"", std::nullopt},
        {"\\", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game.resolveFile(c.name), c.path) << c.name;
}

TEST(GameFolder, ListsEachFolderOnceForAnyNumberOfNames)
{
    TempFolder folder;
    for (int i = 0; i < 300; ++i)
        folder.write("sub/f" + std::to_string(i) + ".pod", "x");
    for (int i = 0; i < 300; ++i)
        folder.write("g" + std::to_string(i) + ".pod", "x");
    CurrentFolder inside(folder.path());
    CountingFileSystem fs;
    GameFolder game(fs);
    for (int i = 0; i < 300; ++i) {
        EXPECT_TRUE(game.fileExists("G" + std::to_string(i) + ".POD"));
        EXPECT_TRUE(game.fileExists("SUB\\F" + std::to_string(i) + ".POD"));
        EXPECT_FALSE(game.fileExists("missing\\" + std::to_string(i)));
    }
    EXPECT_EQ(testing::PodArchives(game).size(), 300u);
    EXPECT_EQ(fs.listings, (std::map<std::string, int> {{".", 1}, {"sub", 1}}));
    EXPECT_EQ(fs.kindQueries, 0);
}

// A folder that cannot be listed, for whatever reason: each name in it is
// then tested directly, exactly as spelled, and the existence test never
// fails. Only the merge needs the listing; it reports every failure but the
// one that means "may be entered, not read", where there is nothing to merge.
TEST(GameFolder, FolderThatCannotBeListed)
{
    TempFolder folder;
    folder.write("a.pod", "x");
    folder.write("sub/b.pod", "x");
    CurrentFolder inside(folder.path());
    PosixFileSystem real;
    testing::FaultyFileSystem fs(real);
    const struct {
        int code;
        const char* what;
        bool mergeThrows;
    } failures[] = {
        {IoCode::FileNotFound, "not found", true},
        {IoCode::InvalidFilename, "no folder", true},
        {IoCode::AccessDenied, "may not be read", false},
        {1005, "read error", true},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        {
            GameFolder game(fs);
            fs.arm({1, f.code, true, testing::bit(testing::Op::ListFolder)});
            EXPECT_TRUE(game.fileExists("a.pod"));
            EXPECT_FALSE(game.fileExists("A.POD")) << "no listing, no other spelling";
            EXPECT_FALSE(game.fileExists("sub")) << "a folder is no file";
            EXPECT_EQ(game.resolveFile("sub\\b.pod"), std::optional<std::string>("sub/b.pod"));
            EXPECT_FALSE(game.fileExists("gone.pod"));
            if (f.mergeThrows)
                EXPECT_THROW(testing::PodArchives(game), IoError);
            else
                EXPECT_TRUE(testing::PodArchives(game).empty());
            fs.disarm();
        }
        {
            // Only the subfolder fails: the game folder's listing comes first.
            GameFolder game(fs);
            EXPECT_TRUE(game.fileExists("A.POD"));
            fs.arm({1, f.code, true, testing::bit(testing::Op::ListFolder)});
            EXPECT_TRUE(game.fileExists("SUB\\b.pod")) << "the folder's own listing finds SUB";
            EXPECT_FALSE(game.fileExists("sub\\B.POD"));
            EXPECT_EQ(testing::PodArchives(game), std::vector<std::string> {"a.pod"});
            fs.disarm();
        }
    }
}

} // namespace
} // namespace mountlist
