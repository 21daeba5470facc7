// Game folders built to break the load: odd pod.ini files, odd names, cut
// archives, things that are not files where archives should be, and archives
// that change under the load. Each folder either loads to the list the format
// and the folder give, or stops with the right error text; none may crash,
// hang (CTest's timeout guards this test) or write anything.

#include "FolderSnapshot.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Row.h"
#include "mountlist/IoError.h"
#include "mountlist/Load.h"
#include "mountlist/MountList.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/testing/LoadMountList.h"
#include "mountlist/testing/SystemHandles.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <cctype>
#include <ostream>
#include <optional>
#include <random>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::makeArchive;
using fixtures::makePodList;
using fixtures::makeTrackArchive;
using fixtures::Row;
using fixtures::rowsOf;
using fixtures::TempFolder;
namespace fs = std::filesystem;

// The game folder a case fills; names may climb out of it with "..", so it
// is a subfolder of the test's temporary folder.
struct Game {
    fs::path root;
    const fs::path& path() const { return root; }
    void write(const std::string& name, std::string_view bytes) const
    {
        fs::create_directories((root / name).parent_path());
        std::ofstream file(root / name, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(file.good()) << name;
    }
};

struct Case {
    std::string name;
    // Builds the game folder (the current folder when called).
    std::function<void(const Game&)> setUp;
    // Loads: the rows expected, or a check of the list for random input.
    std::optional<std::vector<Row>> rows {};
    std::function<void(const MountList&)> check {};
    // Stops: the error box text expected. "missing" means pod.ini does not
    // count as there, which is the missing-file stop, not an error.
    std::string stopsWith {};
    // Runs once the game folder has been listed, inside the load.
    std::function<void()> afterListing {};
    std::vector<std::string> removedByTheCase {};
};

const std::string Missing = "missing";

// Names the case in test output, instead of its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// FIFOs, sockets and symbolic links, and the cases made of them, are POSIX
// only; Windows has none that a player would meet in a game folder.
#ifndef _WIN32
void makeFifo(const std::string& name)
{
    ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
}

void makeSocket(const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    name.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the socket file stays
}
#endif

// The probe's three size tests for record count 1 (position field at 120 to
// 123) and text position 300 (more than 200 bytes must follow: 501 and up).
constexpr std::uint32_t CutTextPosition = 300;
const std::vector<std::size_t> CutLengths = {0, 1, 2, 3, 119, 120, 121, 122, 123, 124, 125, 498, 499, 500, 501, 502, 503};

std::string cutName(std::size_t length)
{
    return "cut" + std::to_string(1000 + length).substr(1) + ".pod";
}

std::vector<Case> cases()
{
    std::vector<Case> table;

    table.push_back({"pod.ini is a folder", [](const Game& f) { fs::create_directory(f.path() / "pod.ini"); },
        {}, {}, Missing});
#ifndef _WIN32
    table.push_back({"pod.ini is a FIFO", [](const Game&) { makeFifo("pod.ini"); }, {}, {}, Missing});
    table.push_back({"pod.ini is a socket", [](const Game&) { makeSocket("pod.ini"); }, {}, {}, Missing});
    table.push_back({"pod.ini is a dangling link",
        [](const Game& f) { fs::create_symlink("nowhere.ini", f.path() / "pod.ini"); }, {}, {}, Missing});
#endif

    table.push_back({"pod.ini is empty",
        [](const Game& f) {
            f.write("pod.ini", "");
            f.write("a.pod", makeTrackArchive("Alpha"));
        },
        std::vector<Row> {Row::found("a.pod", false, " Alpha")}});

    table.push_back({"pod.ini is one line of 1 MB, many times the read buffer",
        [](const Game& f) {
            f.write("pod.ini", "7" + std::string(1u << 20, 'x'));
            f.write("a.pod", makeTrackArchive("Alpha"));
        },
        std::vector<Row> {Row::found("a.pod", false, " Alpha")},
        [](const MountList& list) { EXPECT_EQ(list.MountedCount, 7); }});

    table.push_back({"pod.ini holds one name of 1 MB",
        [](const Game& f) {
            f.write("pod.ini", "1\r\n" + std::string(1u << 20, 'n') + ".pod\r\n");
            f.write("a.pod", makeTrackArchive("Alpha"));
        },
        {},
        [](const MountList& list) {
            ASSERT_EQ(list.Entries.size(), 2u);
            EXPECT_EQ(list.Entries[0].Name.size(), (1u << 20) + 4);
            EXPECT_TRUE(list.Entries[0].Mounted);
            EXPECT_EQ(list.Entries[0].PodName(), "");
            EXPECT_EQ(list.Entries[1].TrackName, " Alpha");
        }});

    table.push_back({"pod.ini is binary garbage",
        [](const Game& f) {
            std::mt19937 random(20261216);
            std::string bytes(64 * 1024, '\0');
            for (auto& b : bytes)
                b = static_cast<char>(random());
            bytes[0] = '9';
            bytes[1] = '\r';
            f.write("pod.ini", bytes);
            f.write("a.pod", makeTrackArchive("Alpha"));
        },
        {},
        [](const MountList& list) {
            EXPECT_EQ(list.MountedCount, 9);
            for (const auto& entry : list.Entries) {
                EXPECT_FALSE(entry.Name.empty());
                EXPECT_EQ(entry.Name.find_first_of("\r\x1a"), std::string::npos);
            }
            EXPECT_EQ(list.Entries.back().Name, "a.pod");
        }});

    // Only a to z fold where the layer resolves names: the Windows-1252
    // capital and small A-umlaut (0xC4, 0xE4) are different names, while
    // "CAF\xE9.POD" finds "caf\xE9.pod". Windows finds the file by either
    // spelling, as the game does, and the existence test asks it.
    table.push_back({"names with bytes 0x80 to 0xFF",
        [](const Game& f) {
            f.write("pod.ini", makePodList("3", {"\xC4rger.pod", "\xE4rger.pod", "CAF\xE9.POD"}));
            f.write("\xC4rger.pod", makeTrackArchive("Tr\xE4nen \xFF\x80"));
            f.write("caf\xE9.pod", makeTrackArchive("Caf\xE9"));
        },
        std::vector<Row> {
            Row::found("\xC4rger.pod", true, " Tr\xE4nen \xFF\x80"),
#ifdef _WIN32
            Row::found("\xE4rger.pod", true, " Tr\xE4nen \xFF\x80"),
#else
            Row::notFound("\xE4rger.pod", true),
#endif
            Row::found("CAF\xE9.POD", true, " Caf\xE9"),
        }});

    // The game folder is game/; outside.pod lies beside it.
    table.push_back({"names with /, \\ and ..",
        [](const Game& f) {
            f.write("pod.ini",
                makePodList("8",
                    {"sub\\d.pod", "SUB/D.POD", "sub\\..\\sub\\d.pod", "..\\outside.pod", "\\", "/", "d.pod\\x",
                        "sub\\\\d.pod"}));
            f.write("sub/d.pod", makeTrackArchive("Deep"));
            f.write("../outside.pod", makeTrackArchive("Outside"));
        },
        std::vector<Row> {
            Row::found("sub\\d.pod", true, " Deep"),
            Row::found("SUB/D.POD", true, " Deep"),
            Row::found("sub\\..\\sub\\d.pod", true, " Deep"),
            Row::found("..\\outside.pod", true, " Outside"),
            Row::notFound("\\", true),
            Row::notFound("/", true),
            Row::notFound("d.pod\\x", true),
            Row::found("sub\\\\d.pod", true, " Deep"),
        }});

    table.push_back({"names longer than the file system allows",
        [](const Game& f) {
            std::string deep;
            for (int i = 0; i < 1500; ++i)
                deep += "sub\\";
            f.write("pod.ini", makePodList("3", {std::string(300, 'l') + ".pod", deep + "d.pod", std::string(70000, 'm')}));
            f.write("sub/d.pod", makeTrackArchive("Deep"));
        },
        {},
        [](const MountList& list) {
            ASSERT_EQ(list.Entries.size(), 3u);
            for (const auto& entry : list.Entries) {
                EXPECT_TRUE(entry.Mounted);
                EXPECT_EQ(entry.PodName(), "");
                EXPECT_EQ(entry.TrackName, entry.Name);
            }
        }});

    table.push_back({"archives cut around the probe's size tests",
        [](const Game& f) {
            f.write("pod.ini", "0\r\n");
            const std::string whole = makeArchive(1, CutTextPosition, "Intro\r\nInfo\r\nCut\r\n", CutTextPosition + 220);
            for (std::size_t length : CutLengths)
                f.write(cutName(length), whole.substr(0, length));
        },
        [] {
            std::vector<Row> rows;
            for (std::size_t length : CutLengths) {
                const bool readable = fixtures::probeCanRead(length, 1, CutTextPosition);
                rows.push_back(Row::found(cutName(length), false, readable ? " Cut" : " Cant read track name"));
            }
            return rows;
        }()});

#ifndef _WIN32
    table.push_back({"*.pod entries that are folders, FIFOs, sockets and dangling or looping links",
        [](const Game& f) {
            f.write("pod.ini",
                makePodList("6", {"folder.pod", "fifo.pod", "sock.pod", "dangling.pod", "loop.pod", "tofifo.pod"}));
            fs::create_directory(f.path() / "folder.pod");
            makeFifo("fifo.pod");
            makeSocket("sock.pod");
            fs::create_symlink("nowhere.pod", f.path() / "dangling.pod");
            fs::create_symlink("loop.pod", f.path() / "loop.pod");
            fs::create_symlink("fifo.pod", f.path() / "tofifo.pod");
            f.write("real.pod", makeTrackArchive("Real"));
            fs::create_symlink("real.pod", f.path() / "link.pod");
        },
        std::vector<Row> {
            Row::notFound("folder.pod", true),
            Row::notFound("fifo.pod", true),
            Row::notFound("sock.pod", true),
            Row::notFound("dangling.pod", true),
            Row::notFound("loop.pod", true),
            Row::notFound("tofifo.pod", true),
            Row::found("link.pod", false, " Real"),
            Row::found("real.pod", false, " Real"),
        }});
#endif

    table.push_back({"an archive vanishes between the listing and the probe",
        [](const Game& f) {
            f.write("pod.ini", makePodList("1", {"a.pod"}));
            f.write("a.pod", makeTrackArchive("Alpha"));
        },
        {}, {}, "File not found", [] { fs::remove("a.pod"); }, {"a.pod"}});

#ifndef _WIN32
    table.push_back({"an archive turns into a FIFO between the listing and the probe",
        [](const Game& f) {
            f.write("pod.ini", makePodList("1", {"a.pod"}));
            f.write("a.pod", makeTrackArchive("Alpha"));
        },
        {}, {}, "File access denied",
        [] {
            fs::remove("a.pod");
            makeFifo("a.pod");
        },
        {"a.pod"}});
#endif

    table.push_back({"an archive turns into a folder between the listing and the probe",
        [](const Game& f) {
            f.write("pod.ini", makePodList("1", {"a.pod"}));
            f.write("a.pod", makeTrackArchive("Alpha"));
        },
        {}, {}, "File access denied",
        [] {
            fs::remove("a.pod");
            fs::create_directory("a.pod");
        },
        {"a.pod"}});

    return table;
}

// The real file layer, with a hook that runs right after the game folder
// has been listed: the moment between the listing and the probes.
class ChangingFileSystem final : public NativeFileSystem {
public:
    explicit ChangingFileSystem(std::function<void()> afterListing)
        : m_afterListing(std::move(afterListing))
    {
    }
    FolderListing listFolder(const std::string& path) override
    {
        auto listing = NativeFileSystem::listFolder(path);
        if (path == "." && m_afterListing)
            std::exchange(m_afterListing, nullptr)();
        return listing;
    }

private:
    std::function<void()> m_afterListing;
};

class HostileFolder : public ::testing::TestWithParam<Case> {
};

TEST_P(HostileFolder, LoadsOrStopsAndWritesNothing)
{
    const Case& c = GetParam();
    TempFolder outer;
    const Game game {outer.path() / "game"};
    fs::create_directory(game.root);
    CurrentFolder inside(game.root);
    c.setUp(game);
    auto before = reliability::Snapshot(outer.path());
    for (const auto& name : c.removedByTheCase)
        before.erase((fs::path("game") / name).string());

    ChangingFileSystem fileSystem(c.afterListing);
    const testing::SystemHandles held;
    if (c.stopsWith == Missing) {
        EXPECT_FALSE(podListExists(fileSystem));
    } else {
        EXPECT_TRUE(podListExists(fileSystem));
        try {
            const MountList list = testing::loadMountList(fileSystem);
            EXPECT_EQ(c.stopsWith, "") << "the load did not stop";
            if (c.rows) {
                EXPECT_EQ(rowsOf(list), *c.rows);
            }
            if (c.check)
                c.check(list);
        } catch (const IoError& error) {
            EXPECT_EQ(error.message(), c.stopsWith);
        }
    }
    EXPECT_EQ(held.changed(), "") << "the load left a file open";
    auto after = reliability::Snapshot(outer.path());
    for (const auto& name : c.removedByTheCase)
        after.erase((fs::path("game") / name).string());
    EXPECT_EQ(after, before) << "the load wrote, made or removed something";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFolder, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (char c : info.param.name)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
} // namespace mountlist
