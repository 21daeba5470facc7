#include "fixtures/Fixtures.h"
#include "fixtures/Row.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/Save.h"
#include "mountlist/testing/CountingFileSystem.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "mountlist/testing/LoadMountList.h"
#include "mountlist/testing/SystemHandles.h"
#include "WindowsNameCases.h"

#include <gtest/gtest.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::makePodList;
using fixtures::makeTrackArchive;
using fixtures::Row;
using fixtures::rowsOf;
using fixtures::TempFolder;
using testing::CountingFileSystem;

TEST(Load, PodIniMustBeAFile)
{
    TempFolder folder;
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    EXPECT_FALSE(podListExists(fs));
    std::filesystem::create_directory(folder.path() / "pod.ini");
    EXPECT_FALSE(podListExists(fs));
    std::filesystem::remove(folder.path() / "pod.ini");
    folder.write("Pod.Ini", "0\r\n");
    EXPECT_TRUE(podListExists(fs));
}

TEST(Load, BuildsTheWholeTable)
{
    TempFolder folder;
    fixtures::makeMixedFolder(folder);
    CurrentFolder inside(folder.path());
    CountingFileSystem fs;
    const testing::SystemHandles held;
    auto list = testing::loadMountList(fs);
    EXPECT_EQ(held.changed(), "") << "the load left a file open";

    EXPECT_EQ(rowsOf(list), fixtures::mixedFolderRows());
    EXPECT_EQ(list.MountedCount, 5);
    EXPECT_EQ(list.AvailableCount, 1);
    // The folder is listed once; only the four ordinary archives are opened
    // besides pod.ini: never the required pod, never the missing one. Each
    // is closed again.
    EXPECT_EQ(fs.listings, (std::map<std::string, int> {{".", 1}}));
    EXPECT_EQ(fs.opened, (std::vector<std::string> {"pod.ini", "a.pod", "b.pod", "short.pod", "c.pod"}));
    EXPECT_EQ(fs.openFiles.count(), 0);
}

// A name that leads through folders is probed where the load found the
// archive: as pod.ini spells it, with backslashes and in other letter
// cases, it names no file where the platform does not resolve it so.
TEST(Load, ProbesAnArchiveInAFolderWhereTheLoadFoundIt)
{
    TempFolder folder;
    folder.write("pod.ini", makePodList("2", {"data\\tracks\\dunes.pod", "Data\\Tracks\\DUNES.POD"}));
    folder.write("data/tracks/dunes.pod", makeTrackArchive("Dune Sea"));
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    EXPECT_EQ(rowsOf(testing::loadMountList(fs)), (std::vector<Row> {
        Row::found("data\\tracks\\dunes.pod", true, " Dune Sea"),
        Row::found("Data\\Tracks\\DUNES.POD", true, " Dune Sea"),
    }));
}

// Each name alone in pod.ini, through the real load and an unchanged save
// on this platform's own file layer: a name finds the archive the game
// opens by it (its track name shows which), and is kept on save as pod.ini
// spells it; a name that finds none is dropped.
TEST(Load, NamesFindTheArchiveTheGameOpensAndSaveAsWritten)
{
    TempFolder folder;
    for (const auto& file : testing::NameCaseFiles)
        folder.write(file.path, makeTrackArchive(file.trackName));
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    for (const auto& c : testing::NameCases) {
        SCOPED_TRACE(std::string("pod.ini names \"") + c.name + "\"");
        folder.write("pod.ini", makePodList("1", {c.name}));
        std::vector<Row> rows = {
            c.trackName ? Row::found(c.name, true, std::string(" ") + c.trackName) : Row::notFound(c.name, true)};
        // The merge still compares the names as written, a to z folded: the
        // folder's a.pod is offered beside "a.pod " as an archive of its own.
        if (!equalNoCase(c.name, "a.pod"))
            rows.push_back(Row::found("a.pod", false, " Alpha"));
        try {
            const testing::SystemHandles held;
            const MountList list = testing::loadMountList(fs);
            EXPECT_EQ(rowsOf(list), rows);
            testing::saveMountList(list, fs);
            EXPECT_EQ(held.changed(), "") << "the load or the save left a file open";
            EXPECT_EQ(folder.read("pod.ini"), c.trackName ? makePodList("1", {c.name}) : makePodList("0", {}));
        } catch (const IoError& error) {
            // A file taken for the name that the probe then cannot open.
            ADD_FAILURE() << "stopped: " << error.what();
        }
    }
}

TEST(Load, GeneratedGameFolderLoadsAndSavesBack)
{
    TempFolder folder;
    fixtures::GameFolderOptions options;
    options.archives = 200;
    auto summary = fixtures::makeGameFolder(folder.path(), options);
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    const testing::SystemHandles held;
    auto list = testing::loadMountList(fs);
    EXPECT_EQ(held.changed(), "") << "the load left a file open";
    EXPECT_EQ(list.Entries.size(), summary.files + options.missing);
    EXPECT_EQ(list.MountedCount, static_cast<std::int32_t>(summary.mountedNames));
    int cantRead = 0;
    for (const auto& e : list.Entries)
        cantRead += e.TrackName == CantReadTrackNameText;
    EXPECT_EQ(cantRead, static_cast<int>(options.unreadable));

    // Saving unchanged keeps every mounted name that has a file.
    testing::saveMountList(list, fs);
    auto again = testing::loadMountList(fs);
    EXPECT_EQ(held.changed(), "") << "the save or the load after it left a file open";
    EXPECT_EQ(again.MountedCount, static_cast<std::int32_t>(summary.mountedNames - options.missing));
    EXPECT_EQ(again.Entries.size(), summary.files);
}

// A load stopped by an error: what the window then holds, and what the save
// button writes. The save writes only a list built from pod.ini.
TEST(Load, StoppedLoadKeepsWhatASaveNeeds)
{
    const std::string podIni = makePodList("3", {"a.pod", "b.pod", "c.pod"});
    const std::vector<Row> merged = {
        {"a.pod", true, " Alpha", "a.pod"},
        {"b.pod", true, "b.pod", "b.pod"},
        {"c.pod", true, "c.pod", "c.pod"},
        {"d.pod", false, "d.pod", "d.pod"},
    };
    const struct {
        const char* name;
        int failingOpen; // pod.ini is opened first, then the archives in list order
        int failingCode;
        bool podListRead;
        std::vector<Row> rows;
        std::string savedPodIni; // what the save button leaves in pod.ini
    } cases[] = {
        {"b.pod may not be read", 3, IoCode::AccessDenied, true, merged, "3\r\na.pod\r\nb.pod\r\nc.pod\r\n"},
        {"b.pod is held by another program", 3, IoCode::SharingViolation, true, merged,
            "3\r\na.pod\r\nb.pod\r\nc.pod\r\n"},
        {"pod.ini may not be read", 1, IoCode::AccessDenied, false, {}, podIni},
        {"pod.ini is held by the game", 1, IoCode::SharingViolation, false, {}, podIni},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("pod.ini", podIni);
        for (const char* name : {"a.pod", "b.pod", "c.pod", "d.pod"})
            folder.write(name, makeTrackArchive(std::string("Track ") + name));
        folder.write("a.pod", makeTrackArchive("Alpha"));
        CurrentFolder inside(folder.path());
        NativeFileSystem real;
        testing::FaultyFileSystem fs(real);

        LoadedMountList loaded;
        const testing::SystemHandles held;
        fs.arm({c.failingOpen, c.failingCode, false, testing::bit(testing::Op::Open)});
        try {
            loadMountList(fs, loaded);
            ADD_FAILURE() << "the load went through";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), c.failingCode);
        }
        fs.disarm();
        EXPECT_EQ(held.changed(), "") << "the stopped load left a file open";
        EXPECT_EQ(loaded.PodListRead, c.podListRead);
        EXPECT_EQ(rowsOf(loaded.List), c.rows);
        if (c.podListRead) {
            EXPECT_EQ(loaded.List.MountedCount, 3);
            EXPECT_EQ(loaded.List.AvailableCount, 1);
        }
        saveMountList(loaded, fs);
        EXPECT_EQ(folder.read("pod.ini"), c.savedPodIni);

        // The load at a later activation replaces the list; it never appends.
        loadMountList(fs, loaded);
        EXPECT_EQ(held.changed(), "") << "the save or the load after it left a file open";
        EXPECT_TRUE(loaded.PodListRead);
        ASSERT_EQ(loaded.List.Entries.size(), 4u);
        EXPECT_EQ(loaded.List.Entries[1].TrackName, " Track b.pod");
    }
}

} // namespace
} // namespace mountlist
