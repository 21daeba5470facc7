// The game's files as the game sees them where Windows virtualises it: a
// 32-bit program from before Vista, run by a player, in a game folder under
// Program Files. Wine has no User Account Control (a process is elevated
// there and the token allows no virtualisation), so the token's answer is
// given by the test, and so is Windows' refusal to let the player write the
// real pod.ini; the folders, both real and mirrored, are real, once in a
// temporary folder with every combination and once inside Wine's own
// Program Files and VirtualStore.

#include "IoErrorCode.h"
#include "Win32RecordedCalls.h"
#include "fixtures/Fixtures.h"
#include "mountlist/Load.h"
#include "mountlist/PodListFile.h"
#include "mountlist/Save.h"
#include "mountlist/Win32FileSystem.h"
#include "mountlist/Win32VirtualStore.h"
#include "mountlist/testing/LoadMountList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace mountlist {
namespace {

namespace fs = std::filesystem;
using fixtures::CurrentFolder;
using fixtures::makePodList;
using fixtures::makeTrackArchive;
using fixtures::TempFolder;
using testing::IoErrorCode;
using testing::RecordedCalls;

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a load shows: each row as "mounted name | track", in order.
std::vector<std::string> rows(const MountList& list)
{
    std::vector<std::string> shown;
    for (const auto& e : list.Entries)
        shown.push_back(std::string(e.Mounted ? "mounted " : "") + e.Name + " |" + e.TrackName);
    return shown;
}

const std::string RealList = makePodList("1", {"real.pod"});
const std::string CopyList = makePodList("1", {"copy.pod"});

// A game folder with its pod.ini and archives, and, where wanted, the
// copies the game made in its mirror: its own pod.ini, an archive only it
// has and its own version of one the real folder has too.
void makeGame(const fs::path& game, const std::optional<fs::path>& mirror)
{
    writeFile(game / "pod.ini", RealList);
    writeFile(game / "real.pod", makeTrackArchive("Real"));
    writeFile(game / "shared.pod", makeTrackArchive("Shared, real"));
    if (!mirror)
        return;
    writeFile(*mirror / "pod.ini", CopyList);
    writeFile(*mirror / "copy.pod", makeTrackArchive("Copy"));
    writeFile(*mirror / "SHARED.POD", makeTrackArchive("Shared, copy"));
}

enum class Where { Real, Copy };

struct ViewCase {
    const char* name;
    bool allowed; // the token allows virtualisation
    bool elevated;
    bool underProgramFiles;
    bool copyThere; // the game has made its copies in the mirror
    bool realRefused; // Windows refuses this player writing the real pod.ini
    Where reads;
    std::vector<std::string> shown; // the rows of the load
    Where writes;
};

const std::vector<std::string> RealRows = {"mounted real.pod | Real", "shared.pod | Shared, real"};
const std::vector<std::string> GameRows = {
    "mounted copy.pod | Copy", "real.pod | Real", "SHARED.POD | Shared, copy"};

const ViewCase ViewCases[] = {
    {"virtualised, the game's copies there", true, false, true, true, false, Where::Copy, GameRows, Where::Copy},
    {"virtualised, no copy, the real pod.ini writable", true, false, true, false, false, Where::Real, RealRows,
        Where::Real},
    {"virtualised, no copy, the real pod.ini refused: the save makes the copy", true, false, true, false, true,
        Where::Real, RealRows, Where::Copy},
    {"elevated: the real files, copies or not", true, true, true, true, false, Where::Real, RealRows, Where::Real},
    {"UAC off (no virtualisation allowed)", false, false, true, true, false, Where::Real, RealRows, Where::Real},
    {"a game folder elsewhere", true, false, false, true, false, Where::Real, RealRows, Where::Real},
};

TEST(VirtualStore, ReadsListsAndSavesAsTheGameSeesIt)
{
    for (const auto& c : ViewCases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        const fs::path programs = root.path() / "Programs";
        const fs::path game = (c.underProgramFiles ? programs : root.path() / "Games") / "Zarn";
        fs::create_directories(game);
        Virtualisation virtualisation {c.allowed, c.elevated, {programs.wstring()}, (root.path() / "Store").wstring()};
        // Where Windows keeps the game's copies, whether it shows them or not.
        const fs::path mirror = Win32VirtualStore(Virtualisation {true, false, {root.path().wstring()},
            virtualisation.store}, SystemCalls()).mirrorOf(game.wstring()).value();
        ASSERT_EQ(mirror.wstring().rfind(virtualisation.store, 0), 0u);
        makeGame(game, c.copyThere ? std::optional(mirror) : std::nullopt);
        const std::string copyBefore = c.copyThere ? readFile(mirror / "pod.ini") : "";

        CurrentFolder inside(game);
        RecordedCalls calls;
        calls.shortNames = {{mirror.wstring(), "mirror"}};
        if (c.realRefused)
            calls.refusals["CreateFileW(pod.ini, GENERIC_WRITE, share read write delete, OPEN_EXISTING)"]
                = ERROR_ACCESS_DENIED;
        Win32FileSystem files(virtualisation, calls);

        LoadedMountList loaded;
        loadMountList(files, loaded);
        EXPECT_EQ(rows(loaded.List), c.shown);
        EXPECT_EQ(loaded.List.Entries[0].Name, c.reads == Where::Copy ? "copy.pod" : "real.pod");

        ToggleMounted(loaded.List, 1);
        saveMountList(loaded, files);
        const std::string saved = makePodList("2", {loaded.List.Entries[0].Name, loaded.List.Entries[1].Name});
        if (c.writes == Where::Copy) {
            EXPECT_EQ(readFile(mirror / "pod.ini"), saved);
            EXPECT_EQ(readFile(game / "pod.ini"), RealList) << "the real pod.ini changed";
            EXPECT_FALSE(fs::exists(mirror / ".pod.ini.tamsel-save"));
        } else {
            EXPECT_EQ(readFile(game / "pod.ini"), saved);
            EXPECT_EQ(fs::exists(mirror / "pod.ini"), c.copyThere);
            if (c.copyThere) {
                EXPECT_EQ(readFile(mirror / "pod.ini"), copyBefore) << "the game's copy changed";
            }
        }
        if (c.realRefused) {
            // The copy was made by the save's own protocol, in folders made
            // for it, and the next start reads it.
            EXPECT_EQ(calls.only({"MoveFileExW"}),
                std::vector<std::string> {
                    "MoveFileExW(mirror\\.pod.ini.tamsel-save, mirror\\pod.ini, REPLACE_EXISTING|WRITE_THROUGH)"});
            EXPECT_EQ(calls.only({"CreateDirectoryW"}).back(), "CreateDirectoryW(" + RecordedCalls::narrowed(mirror.wstring()) + ")");
            EXPECT_EQ(readPodList(files, "pod.ini").Names, (std::vector<std::string> {"real.pod", "shared.pod"}));
        }
        if (::testing::Test::HasFailure()) {
            for (const auto& call : calls.calls)
                std::cout << "  " << call << "\n";
            return;
        }
    }
}

// A name in pod.ini that leaves the game folder (..\), or names a subfolder,
// is looked up in the mirror as Windows looks up every path of a
// virtualised folder.
TEST(VirtualStore, NamesInSubfoldersAndAboveAreMirroredToo)
{
    TempFolder root;
    const fs::path programs = root.path() / "Programs";
    const fs::path game = programs / "Zarn";
    Virtualisation virtualisation {true, false, {programs.wstring()}, (root.path() / "Store").wstring()};
    Win32FileSystem files(virtualisation);
    const Win32VirtualStore store(virtualisation, SystemCalls());
    const fs::path mirror = store.mirrorOf(game.wstring()).value();
    writeFile(game / "pod.ini", makePodList("2", {"tracks\\deep.pod", "..\\Shared\\above.pod"}));
    writeFile(game / "tracks" / "deep.pod", makeTrackArchive("Deep, real"));
    writeFile(mirror / "tracks" / "deep.pod", makeTrackArchive("Deep, copy"));
    writeFile(mirror.parent_path() / "Shared" / "above.pod", makeTrackArchive("Above, copy only"));
    CurrentFolder inside(game);
    EXPECT_EQ(rows(testing::loadMountList(files)),
        (std::vector<std::string> {"mounted tracks\\deep.pod | Deep, copy", "mounted ..\\Shared\\above.pod | Above, copy only"}));
    EXPECT_EQ(files.kindOf("tracks"), EntryKind::Folder);
    EXPECT_EQ(store.mirrorOf(L"C:\\Elsewhere\\x.pod"), std::nullopt);
}

// A call that the game's view or the read rests on failing is the read's
// failure: never the real pod.ini read in place of the game's copy, nor a
// file Windows could not tell to be on a disk read as one. The "~" in the
// folder's name makes the view ask for its long name.
TEST(VirtualStore, AFailedCallFailsTheRead)
{
    const struct {
        const char* refused; // "": none, and the game's copy is read
        DWORD error;
    } cases[] = {
        {"", ERROR_SUCCESS},
        {"GetFullPathNameW(pod.ini)", ERROR_FILENAME_EXCED_RANGE},
        {"GetLongPathNameW(game\\pod.ini)", ERROR_ACCESS_DENIED},
        {"GetFileType(mirror\\pod.ini)", ERROR_INVALID_HANDLE},
    };
    TempFolder root;
    const fs::path programs = root.path() / "Pro~grams";
    const fs::path game = programs / "Zarn";
    const Virtualisation virtualisation {true, false, {programs.wstring()}, (root.path() / "Store").wstring()};
    const fs::path mirror = Win32VirtualStore(virtualisation, SystemCalls()).mirrorOf(game.wstring()).value();
    makeGame(game, mirror);
    CurrentFolder inside(game);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        RecordedCalls calls;
        calls.shortNames = {{mirror.wstring(), "mirror"}, {game.wstring(), "game"}};
        if (*c.refused)
            calls.refusals[c.refused] = c.error;
        Win32FileSystem files(virtualisation, calls);
        std::vector<std::string> names;
        EXPECT_EQ(IoErrorCode([&] { names = readPodList(files, "pod.ini").Names; }), static_cast<int>(c.error));
        EXPECT_EQ(names, *c.refused ? std::vector<std::string> {} : std::vector<std::string> {"copy.pod"});
        if (::testing::Test::HasFailure()) {
            for (const auto& call : calls.calls)
                std::cout << "  " << call << "\n";
            return;
        }
    }
}

// What Windows answers here, and the same view inside Wine's own Program
// Files (x86) and the player's VirtualStore, with the token's answer given.
TEST(VirtualStore, InsideThePrefix)
{
    const Virtualisation here = virtualisationOfThisProcess(SystemCalls());
    std::cout << "this process: virtualisation " << (here.allowed ? "allowed" : "not allowed") << ", "
              << (here.elevated ? "elevated" : "not elevated") << ", " << here.locations.size()
              << " virtualised folders, VirtualStore " << RecordedCalls::narrowed(here.store) << "\n";
    ASSERT_GE(here.locations.size(), 3u);
    for (const auto& location : here.locations)
        EXPECT_TRUE(fs::is_directory(location)) << RecordedCalls::narrowed(location);
    ASSERT_GE(here.store.size(), 13u);
    EXPECT_EQ(here.store.substr(here.store.size() - 13), L"\\VirtualStore");

    Virtualisation asPlayer = here;
    asPlayer.allowed = true;
    asPlayer.elevated = false;
    const fs::path x86 = [&] {
        for (const auto& location : here.locations) {
            if (location.find(L"(x86)") != std::wstring::npos)
                return fs::path(location);
        }
        return fs::path(here.locations.front());
    }();
    const fs::path game = x86 / ("tamsel-test-" + std::to_string(::GetCurrentProcessId()));
    Win32FileSystem files(asPlayer);
    const fs::path mirror = Win32VirtualStore(asPlayer, SystemCalls()).mirrorOf(game.wstring()).value();
    EXPECT_EQ(mirror.wstring(), here.store + game.wstring().substr(2));
    struct Cleanup {
        fs::path a, b;
        ~Cleanup()
        {
            std::error_code ec;
            fs::remove_all(a, ec);
            fs::remove_all(b, ec);
        }
    } cleanup {game, mirror};

    // No copy yet, and the real pod.ini refused: the save makes the copy.
    makeGame(game, std::nullopt);
    {
        CurrentFolder inside(game);
        RecordedCalls calls;
        calls.refusals["CreateFileW(pod.ini, GENERIC_WRITE, share read write delete, OPEN_EXISTING)"]
            = ERROR_ACCESS_DENIED;
        Win32FileSystem refused(asPlayer, calls);
        MountList list = testing::loadMountList(refused);
        EXPECT_EQ(rows(list), RealRows);
        ToggleMounted(list, 1);
        testing::saveMountList(list, refused);
    }
    EXPECT_EQ(readFile(game / "pod.ini"), RealList);
    EXPECT_EQ(readFile(mirror / "pod.ini"), makePodList("2", {"real.pod", "shared.pod"}));

    // The game's copies there: read, listed and saved.
    writeFile(mirror / "pod.ini", CopyList);
    writeFile(mirror / "copy.pod", makeTrackArchive("Copy"));
    writeFile(mirror / "SHARED.POD", makeTrackArchive("Shared, copy"));
    CurrentFolder inside(game);
    MountList list = testing::loadMountList(files);
    EXPECT_EQ(rows(list), GameRows);
    ToggleMounted(list, 2);
    testing::saveMountList(list, files);
    EXPECT_EQ(readFile(mirror / "pod.ini"), makePodList("2", {"copy.pod", "SHARED.POD"}));
    EXPECT_EQ(readFile(game / "pod.ini"), RealList);

    // This process as Windows (or Wine) runs it sees the real files.
    Win32FileSystem asItRuns(here);
    if (!here.applies()) {
        EXPECT_EQ(rows(testing::loadMountList(asItRuns)), RealRows);
    }
}

} // namespace
} // namespace mountlist
