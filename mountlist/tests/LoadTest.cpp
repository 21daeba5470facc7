#include "CountingFileSystem.h"
#include "fixtures/Fixtures.h"
#include "mountlist/FaultInjection.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"

#include <cerrno>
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
    PosixFileSystem fs;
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
    PosixFileSystem fs;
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

// A failure at any file operation of the load stops it with an error; the
// caller's list is untouched because nothing is returned.
TEST(Load, AFailureAtAnyStepIsAnErrorNeverAHalfList)
{
    TempFolder folder;
    folder.write("pod.ini", MakePodList("2", {"a.pod", "b.pod"}));
    folder.write("a.pod", MakeTrackArchive("Alpha"));
    folder.write("b.pod", MakeTrackArchive("Beta"));
    folder.write("c.pod", MakeTrackArchive("Gamma"));
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    const auto reference = LoadMountList(fs);
    int failures = 0;
    for (int step = 1;; ++step) {
        faults::arm({step, EIO, false});
        try {
            auto list = LoadMountList(fs);
            faults::disarm();
            EXPECT_EQ(list.Entries.size(), reference.Entries.size());
            break;
        } catch (const IoError& error) {
            faults::disarm();
            EXPECT_EQ(error.code(), 1000 + EIO) << "step " << step;
            ++failures;
        }
        ASSERT_LT(step, 100);
    }
    EXPECT_GE(failures, 10); // pod.ini open, read, close; the listing; each archive's open and reads
}

TEST(Load, ArchiveThatVanishesBeforeItsProbeIsFileNotFound)
{
    TempFolder folder;
    folder.write("pod.ini", MakePodList("1", {"a.pod"}));
    folder.write("a.pod", MakeTrackArchive("Alpha"));
    CurrentFolder inside(folder.path());

    // The file layer removes the archive right after the folder is listed.
    struct VanishingFileSystem : PosixFileSystem {
        std::vector<FolderEntry> listFolder(const std::string& path) override
        {
            auto entries = PosixFileSystem::listFolder(path);
            std::filesystem::remove("a.pod");
            return entries;
        }
    };
    VanishingFileSystem fs;
    try {
        LoadMountList(fs);
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(ErrorBoxText(error.message()), "File not found.");
    }
}

} // namespace
} // namespace mountlist
