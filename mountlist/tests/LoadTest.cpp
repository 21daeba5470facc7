#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/NativeFileSystem.h"
#include "mountlist/Save.h"
#include "mountlist/testing/CountingFileSystem.h"
#include "mountlist/testing/FaultyFileSystem.h"

#include <gtest/gtest.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::MakeArchive;
using fixtures::MakePodList;
using fixtures::MakeTrackArchive;
using fixtures::TempFolder;
using testing::CountingFileSystem;

TEST(Load, PodIniMustBeAFile)
{
    TempFolder folder;
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    EXPECT_FALSE(PodListExists(fs));
    std::filesystem::create_directory(folder.path() / "pod.ini");
    EXPECT_FALSE(PodListExists(fs));
    std::filesystem::remove(folder.path() / "pod.ini");
    folder.write("Pod.Ini", "0\r\n");
    EXPECT_TRUE(PodListExists(fs));
}

TEST(Load, BuildsTheWholeTable)
{
    TempFolder folder;
    folder.write("pod.ini", MakePodList("4", {"dunes.pod", "MUSIC.POD", "lost.pod", "short.pod"}));
    folder.write("dunes.pod", MakeTrackArchive("Dune Sea"));
    folder.write("short.pod", MakeArchive(0, 100, "", 150));
    folder.write("canyon.pod", MakeTrackArchive("Red Canyon"));
    folder.write("music.pod", "not an archive at all");
    CurrentFolder inside(folder.path());
    CountingFileSystem fs;
    auto list = LoadMountList(fs);

    const struct {
        const char* name;
        bool mounted;
        const char* trackName;
        const char* podName;
    } expected[] = {
        {"dunes.pod", true, " Dune Sea", "dunes.pod"},
        {"MUSIC.POD", true, " Required File, Dont Remove!", "MUSIC.POD"},
        {"lost.pod", true, "lost.pod", ""},
        {"short.pod", true, " Cant read track name", "short.pod"},
        {"canyon.pod", false, " Red Canyon", "canyon.pod"},
    };
    ASSERT_EQ(list.Entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = list.Entries[i];
        EXPECT_EQ(e.Name, expected[i].name);
        EXPECT_EQ(e.Mounted, expected[i].mounted) << e.Name;
        EXPECT_EQ(e.TrackName, expected[i].trackName) << e.Name;
        EXPECT_EQ(e.PodName(), expected[i].podName) << e.Name;
    }
    EXPECT_EQ(list.MountedCount, 4);
    EXPECT_EQ(list.AvailableCount, 1);
    // The folder is listed once; only the three ordinary archives are opened
    // besides pod.ini: never the required pod, never the missing one.
    EXPECT_EQ(fs.listings, (std::map<std::string, int> {{".", 1}}));
    EXPECT_EQ(fs.opened, (std::vector<std::string> {"pod.ini", "dunes.pod", "short.pod", "canyon.pod"}));
}

TEST(Load, GeneratedGameFolderLoadsAndSavesBack)
{
    TempFolder folder;
    fixtures::GameFolderOptions options;
    options.archives = 200;
    auto summary = fixtures::MakeGameFolder(folder.path(), options);
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    auto list = LoadMountList(fs);
    EXPECT_EQ(list.Entries.size(), summary.files + options.missing);
    EXPECT_EQ(list.MountedCount, static_cast<std::int32_t>(summary.mountedNames));
    int cantRead = 0;
    for (const auto& e : list.Entries)
        cantRead += e.TrackName == CantReadTrackNameText;
    EXPECT_EQ(cantRead, static_cast<int>(options.unreadable));

    // Saving unchanged keeps every mounted name that has a file.
    SaveMountList(list, fs);
    auto again = LoadMountList(fs);
    EXPECT_EQ(again.MountedCount, static_cast<std::int32_t>(summary.mountedNames - options.missing));
    EXPECT_EQ(again.Entries.size(), summary.files);
}

struct Row {
    std::string name;
    bool mounted;
    std::string trackName;
    std::string podName;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r)
{
    return out << "{" << r.name << ", " << (r.mounted ? "YES" : "No") << ", \"" << r.trackName << "\", " << r.podName
               << "}";
}

std::vector<Row> rowsOf(const MountList& list)
{
    std::vector<Row> rows;
    for (const auto& e : list.Entries)
        rows.push_back({e.Name, e.Mounted, e.TrackName, e.PodName()});
    return rows;
}

// A load stopped by an error: what the window then holds, and what the save
// button writes. The save writes only a list built from pod.ini.
TEST(Load, StoppedLoadKeepsWhatASaveNeeds)
{
    const std::string podIni = MakePodList("3", {"a.pod", "b.pod", "c.pod"});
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
            folder.write(name, MakeTrackArchive(std::string("Track ") + name));
        folder.write("a.pod", MakeTrackArchive("Alpha"));
        CurrentFolder inside(folder.path());
        NativeFileSystem real;
        testing::FaultyFileSystem fs(real);

        LoadedMountList loaded;
        fs.arm({c.failingOpen, c.failingCode, false, testing::bit(testing::Op::Open)});
        try {
            LoadMountList(fs, loaded);
            ADD_FAILURE() << "the load went through";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), c.failingCode);
        }
        fs.disarm();
        EXPECT_EQ(loaded.PodListRead, c.podListRead);
        EXPECT_EQ(rowsOf(loaded.List), c.rows);
        if (c.podListRead) {
            EXPECT_EQ(loaded.List.MountedCount, 3);
            EXPECT_EQ(loaded.List.AvailableCount, 1);
        }
        if (loaded.PodListRead)
            SaveMountList(loaded.List, fs);
        EXPECT_EQ(folder.read("pod.ini"), c.savedPodIni);

        // The load at a later activation replaces the list; it never appends.
        LoadMountList(fs, loaded);
        EXPECT_TRUE(loaded.PodListRead);
        ASSERT_EQ(loaded.List.Entries.size(), 4u);
        EXPECT_EQ(loaded.List.Entries[1].TrackName, " Track b.pod");
    }
}

} // namespace
} // namespace mountlist
