#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/PosixFileSystem.h"
#include "mountlist/Save.h"
#include "mountlist/testing/LoadMountList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::makePodList;
using fixtures::makeTrackArchive;
using fixtures::TempFolder;

// The two ways a player lost pod.ini with one click, tried with real file
// modes as a player: an archive that may not be read stops the load, and a
// pod.ini that may be written but not read is never read at all. The save
// after either keeps the list the player had.
TEST(Load, StoppedLoadAsThePlayer)
{
    const struct {
        const char* name;
        const char* unreadable;
        int expectedCode;
    } cases[] = {
        {"an archive of mode 000", "b.pod", IoCode::AccessDenied},
        {"pod.ini of mode 200", "pod.ini", IoCode::AccessDenied},
    };
    const std::string podIni = makePodList("3", {"a.pod", "b.pod", "c.pod"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("pod.ini", podIni);
        for (const char* name : {"a.pod", "b.pod", "c.pod"})
            folder.write(name, makeTrackArchive(name));
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            fixtures::giveToPlayer(entry.path());
        fixtures::giveToPlayer(folder.path());
        ASSERT_EQ(::chmod((folder.path() / c.unreadable).c_str(), std::string(c.unreadable) == "pod.ini" ? 0200 : 0), 0);
        CurrentFolder inside(folder.path());
        const int code = fixtures::runAsPlayer([] {
            PosixFileSystem fs;
            LoadedMountList loaded;
            int code = 0;
            try {
                loadMountList(fs, loaded);
            } catch (const IoError& error) {
                code = error.code();
            }
            saveMountList(loaded, fs);
            return code;
        });
        EXPECT_EQ(code, c.expectedCode);
        ::chmod((folder.path() / c.unreadable).c_str(), 0644);
        EXPECT_EQ(folder.read("pod.ini"), podIni);
    }
}

// A game folder that may be entered but not listed: pod.ini and the
// archives are found by their exact names, and a missing pod.ini is the
// missing-file stop, not an error.
TEST(Load, GameFolderThatCannotBeListed)
{
    TempFolder folder;
    folder.write("pod.ini", makePodList("2", {"a.pod", "B.POD"}));
    folder.write("a.pod", makeTrackArchive("Alpha"));
    folder.write("b.pod", makeTrackArchive("Beta"));
    folder.write("c.pod", makeTrackArchive("Gamma"));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        fixtures::giveToPlayer(entry.path());
    fixtures::giveToPlayer(folder.path());
    ASSERT_EQ(::chmod(folder.path().c_str(), 0300), 0);
    CurrentFolder inside(folder.path());
    const int code = fixtures::runAsPlayer([] {
        PosixFileSystem fs;
        if (!podListExists(fs))
            return 1;
        const MountList list = testing::loadMountList(fs);
        // B.POD is found only through a listing; c.pod only by the merge.
        if (list.Entries.size() != 2 || list.Entries[0].TrackName != " Alpha" || !list.Entries[1].PodName().empty())
            return 2;
        testing::saveMountList(list, fs);
        ::unlink("pod.ini");
        return podListExists(fs) ? 3 : 0;
    });
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(code, 0) << "1: pod.ini not found, 2: wrong list, 3: a missing pod.ini found";
}

} // namespace
} // namespace mountlist
