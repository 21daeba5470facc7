#include "fixtures/Fixtures.h"
#include "mountlist/GameFolder.h"
#include "mountlist/IoError.h"
#include "mountlist/testing/CountingFileSystem.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "mountlist/testing/PodArchives.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::TempFolder;
using testing::CountingFileSystem;

// What only a POSIX folder can hold, or where the paths go outside the game
// folder: the names Windows would normalise, and the files the game finds
// by them, are the shared table's (WindowsNameCases.h, run by LoadTest.cpp).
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
    folder.write("Back/Slash.pod", "x");
    folder.write("dots.../y.pod", "x");
    std::filesystem::create_directory(folder.path() / "dir.pod");
    ASSERT_EQ(::mkfifo((folder.path() / "fifo.pod").c_str(), 0644), 0);
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    GameFolder game(fs);
    const std::string here = folder.path().filename().string();
    std::string absolute = folder.path().string();
    std::replace(absolute.begin(), absolute.end(), '/', '\\');

    const struct {
        std::string name;
        std::optional<std::string> path;
    } cases[] = {
        {"music.pod", "music.pod"},
        {"MUSIC.POD", "music.pod"},
        {"exact.pod", "exact.pod"}, // the exact spelling wins over a case-blind match
        {"EXACT.POD", "EXACT.POD"},
        {"Exact.Pod", "EXACT.POD"}, // several case-blind matches: the first in order
        {"Twin.POD", "TWIN.pod"},
        {"data\\tracks\\DUNES.POD", "Data/Tracks/dunes.pod"},
        {".\\data\\tracks\\..\\tracks\\dunes.pod", "Data/Tracks/dunes.pod"},
        // Windows reads the backslash as a separator, so the game opens the
        // folder's file and never the one of that very name.
        {"back\\slash.pod", "Back/Slash.pod"},
        // The documentation keeps the periods of a segment that ends in more
        // than one; Wine takes one away, and would find nothing here.
        {"dots...\\y.pod", "dots.../y.pod"},
        // Above the game folder, and from the root, the disk is asked.
        {"..\\" + here + "\\Music.pod", "../" + here + "/music.pod"},
        {absolute + "\\music.pod", folder.path().string() + "/music.pod"},
        {"data", std::nullopt}, // a folder is not a file
        {"dir.pod", std::nullopt},
        {"fifo.pod", std::nullopt},
        {"music.pod\\x", std::nullopt},
        {"nothing.pod", std::nullopt},
        {"nowhere\\music.pod", std::nullopt},
        {"", std::nullopt},
        {"\\", std::nullopt},
        {"..", std::nullopt},
        {"...", std::nullopt}, // trimmed to nothing: the game folder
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
    EXPECT_EQ(testing::podArchives(game).size(), 300u);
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
            EXPECT_EQ(game.resolveFile("nothere\\..\\sub.\\b.pod "), std::optional<std::string>("sub/b.pod"))
                << "tested as Windows makes it";
            EXPECT_FALSE(game.fileExists("gone.pod"));
            if (f.mergeThrows)
                EXPECT_THROW(testing::podArchives(game), IoError);
            else
                EXPECT_TRUE(testing::podArchives(game).empty());
            fs.disarm();
        }
        {
            // Only the subfolder fails: the game folder's listing comes first.
            GameFolder game(fs);
            EXPECT_TRUE(game.fileExists("A.POD"));
            fs.arm({1, f.code, true, testing::bit(testing::Op::ListFolder)});
            EXPECT_TRUE(game.fileExists("SUB\\b.pod")) << "the folder's own listing finds SUB";
            EXPECT_FALSE(game.fileExists("sub\\B.POD"));
            EXPECT_EQ(testing::podArchives(game), std::vector<std::string> {"a.pod"});
            fs.disarm();
        }
    }
}

} // namespace
} // namespace mountlist
