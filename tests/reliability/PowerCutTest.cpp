// Power cuts at every step of the save, through a test file layer that
// forgets what was never made durable (mountlist/testing/PowerCutFileSystem.h).
// After each cut every state the disk may come back in is put into the
// folder, and pod.ini is read back as the next start would read it. A new
// file renamed over pod.ini leaves exactly the old list or the new one, and
// once the save has returned, the new one; writing in place keeps to what
// replaceContent promises for it, and how often a cut leaves a list that reads
// back as neither is printed. Both platforms' rules are tried on every build:
// what a cut keeps is the model's to say, not the disk's under the test.

#include "FolderSnapshot.h"
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/PodListFile.h"
#include "mountlist/ReplaceContent.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "mountlist/testing/PowerCutFileSystem.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::TempFolder;
using testing::DurabilityRules;
using testing::FaultyFileSystem;
using testing::PosixRules;
using testing::PowerCut;
using testing::PowerCutFileSystem;
using testing::Survivor;
using testing::Win32Rules;

const DurabilityRules* const Platforms[] = {&PosixRules, &Win32Rules};

// Bytes as runs, "512n 88o 100z" (z for a zero byte), so that a sector cut
// reads at a glance.
std::string runs(const std::string& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t j = i;
        while (j < bytes.size() && bytes[j] == bytes[i])
            ++j;
        const char c = bytes[i];
        text += (text.empty() ? "" : " ") + std::to_string(j - i)
            + (c == '\0' ? "z" : c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c));
        i = j;
    }
    if (text.size() > 300)
        text = text.substr(0, 300) + " ...";
    return text.empty() ? "empty" : text;
}

// Each survivor as "a=3x b=-", a file's bytes as runs and a missing one as -.
std::set<std::string> outcomes(const std::vector<Survivor>& survivors)
{
    std::set<std::string> all;
    for (const auto& survivor : survivors) {
        std::string text;
        for (const auto& [path, bytes] : survivor.files)
            text += (text.empty() ? "" : " ") + path + "=" + (bytes ? runs(*bytes) : "-");
        all.insert(text);
    }
    return all;
}

void writeFile(FileSystem& fs, const std::string& path, const std::string& bytes, bool sync)
{
    auto file = fs.createNew(path);
    file->write(bytes);
    if (sync)
        file->sync();
    file->close();
}

struct ModelCase {
    const char* name;
    const DurabilityRules& rules;
    // Done through the model in a folder that holds b (3 bytes "ooo") and
    // keep.pod. Only the paths the steps touch are tracked.
    std::function<void(FileSystem&)> steps;
    std::set<std::string> expected;
};

const ModelCase ModelCases[] = {
    // --- A file's data: durable only once synced ---
    {"a new file's unsynced write, its name durable", PosixRules,
        [](FileSystem& fs) {
            auto file = fs.createNew("a");
            fs.openFolder(".")->sync();
            file->write(std::string(1100, 'n'));
        },
        {"a=empty", "a=1100z", "a=512n 588z", "a=512z 512n 76z", "a=1024z 76n", "a=1024n 76z",
            "a=512n 512z 76n", "a=512z 588n", "a=1100n"}},
    {"a new file's synced write, its name durable", PosixRules,
        [](FileSystem& fs) {
            auto file = fs.createNew("a");
            fs.openFolder(".")->sync();
            file->write(std::string(1100, 'n'));
            file->sync();
        },
        {"a=1100n"}},
    {"an old file overwritten past its end, not synced", Win32Rules,
        [](FileSystem& fs) {
            auto file = fs.openForOverwrite("b");
            file->write(std::string(600, 'n'));
        },
        {"b=3o", "b=3n", "b=3o 597z", "b=512n 88z", "b=3o 509z 88n", "b=600n"}},
    {"an old file cut shorter, not synced", PosixRules,
        [](FileSystem& fs) { fs.openForOverwrite("b")->truncate(1); }, {"b=3o", "b=1o"}},

    // --- Names: durable after the folder's sync, or a rename written through ---
    {"a created name without the folder's sync", PosixRules,
        [](FileSystem& fs) { writeFile(fs, "a", "nn", true); }, {"a=-", "a=2n"}},
    {"a created name after the folder's sync", PosixRules,
        [](FileSystem& fs) {
            writeFile(fs, "a", "nn", true);
            fs.openFolder(".")->sync();
        },
        {"a=2n"}},
    {"a created name: the folder's sync does nothing on Windows", Win32Rules,
        [](FileSystem& fs) {
            writeFile(fs, "a", "nn", true);
            fs.openFolder(".")->sync();
        },
        {"a=-", "a=2n"}},
    {"a rename over an old file, in the order of the changes", PosixRules,
        [](FileSystem& fs) {
            writeFile(fs, "a", "nn", true);
            fs.renameOver("a", "b");
        },
        {"a=- b=3o", "a=2n b=3o", "a=- b=2n"}},
    {"a rename written through, with the changes before it", Win32Rules,
        [](FileSystem& fs) {
            writeFile(fs, "a", "nn", true);
            fs.renameOver("a", "b");
        },
        {"a=- b=2n"}},
    {"a rename written through keeps the name, not the unsynced data", Win32Rules,
        [](FileSystem& fs) {
            writeFile(fs, "a", "nn", false);
            fs.renameOver("a", "b");
        },
        {"a=- b=empty", "a=- b=2z", "a=- b=2n"}},
    {"a removed name without the folder's sync", PosixRules, [](FileSystem& fs) { fs.remove("b"); },
        {"b=3o", "b=-"}},
};

TEST(PowerCutModel, KeepsWhatEachPlatformMakesDurableAndRestoresIt)
{
    for (const auto& c : ModelCases) {
        SCOPED_TRACE(std::string(c.name) + " (" + c.rules.name + ")");
        TempFolder folder;
        folder.write("b", "ooo");
        folder.write("keep.pod", "untouched");
        CurrentFolder inside(folder.path());
        NativeFileSystem real;
        PowerCutFileSystem fs(real, c.rules);
        c.steps(fs);
        fs.cut();
        EXPECT_THROW(fs.remove("b"), PowerCut);
        const auto survivors = fs.survivors();
        EXPECT_EQ(outcomes(survivors), c.expected);

        // Each survivor put into the folder, one after the other.
        for (const auto& survivor : survivors) {
            fs.restore(survivor);
            for (const auto& [path, bytes] : survivor.files) {
                ASSERT_EQ(folder.exists(path), bytes.has_value()) << path << " after " << survivor.description;
                if (bytes) {
                    EXPECT_EQ(folder.read(path), *bytes) << path << " after " << survivor.description;
                }
            }
            EXPECT_EQ(folder.read("keep.pod"), "untouched");
        }
    }
}

// --- The save ---

std::vector<std::string> namesOf(const char* prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d.pod", prefix, i);
        names.push_back(name);
    }
    return names;
}

// What the folder holds besides pod.ini, and so the way the save takes.
enum class Setup {
    Plain,
    // A temporary file a killed save left, which this save must replace.
    KilledSaveLeft,
    // pod.ini a symbolic link to a file in a subfolder: the names change,
    // and must be synced, in that folder.
    Linked,
    // A second hard link: the save writes in place.
    SecondName,
    // The new file cannot be given the old one's owner: the save removes it
    // again and writes in place.
    OwnerRefused,
    // The rename over pod.ini is refused, as Windows refuses it while
    // another program holds pod.ini open: the save removes the new file,
    // synced and whole, and writes in place.
    RenameRefused,
};

struct SaveCase {
    const char* name;
    Setup setup;
    std::vector<std::string> oldNames;
    std::vector<std::string> newNames;
    // pod.ini as the game shipped it, when not as this program writes it.
    const char* oldBytes = nullptr;
};

// Lines of 12 bytes: about 40 fill a sector, so lists of 90 and 100 names
// take three sectors and differ in each from the lists they replace.
const SaveCase SaveCases[] = {
    {"new file, one sector", Setup::Plain, namesOf("old", 3), namesOf("new", 4)},
    {"new file, three sectors", Setup::Plain, namesOf("old", 100), namesOf("new", 90)},
    {"new file over a killed save's temporary file", Setup::KilledSaveLeft, namesOf("old", 3), namesOf("new", 4)},
#ifndef _WIN32 // a POSIX setup: see Win32FileSystem::finalPath
    {"new file behind a symbolic link", Setup::Linked, namesOf("old", 3), namesOf("new", 4)},
#endif
    {"in place, one sector, longer list", Setup::SecondName, namesOf("old", 3), namesOf("new", 4)},
    {"in place, one sector, shorter list", Setup::SecondName, namesOf("old", 4), namesOf("new", 3)},
    {"in place, three sectors, longer list", Setup::SecondName, namesOf("old", 90), namesOf("new", 100)},
    {"in place, three sectors, shorter list", Setup::SecondName, namesOf("old", 100), namesOf("new", 90)},
    {"in place, one sector, longer list, old one without its last line end", Setup::SecondName,
        namesOf("old", 3), namesOf("new", 4), "3\r\nold000.pod\r\nold001.pod\r\nold002.pod"},
    {"in place once the old owner was refused", Setup::OwnerRefused, namesOf("old", 3), namesOf("new", 4)},
    {"in place once the rename was refused", Setup::RenameRefused, namesOf("old", 3), namesOf("new", 4)},
};

bool writesInPlace(Setup setup)
{
    return setup == Setup::SecondName || setup == Setup::OwnerRefused || setup == Setup::RenameRefused;
}

bool sameList(const PodListContents& a, const PodListContents& b)
{
    return a.Count == b.Count && a.Names == b.Names;
}

PodListContents listOf(const std::vector<std::string>& names)
{
    return {static_cast<std::int32_t>(names.size()), names};
}

// The paths of everything the folder holds, its subfolders' too.
std::set<std::string> pathsIn(const TempFolder& folder)
{
    std::set<std::string> paths;
    for (const auto& [path, what] : reliability::Snapshot(folder.path()))
        paths.insert(path);
    return paths;
}

struct Tally {
    int cutPoints = 0;
    int survivors = 0;
    int neither = 0; // survivors that read back as neither list
    int cutPointsWithNeither = 0;
    int temporaryLeft = 0; // survivors with the temporary file
};

// Cuts the power after each step of one save in turn, then after the save
// has returned; checks every survivor and prints what each cut point leaves.
Tally cutEveryStep(const SaveCase& c, const DurabilityRules& rules)
{
    const std::string oldBytes = c.oldBytes ? c.oldBytes : formatPodList(c.oldNames);
    const std::string newBytes = formatPodList(c.newNames);
    const std::string nextBytes = formatPodList({"next.pod"});
    const bool inPlace = writesInPlace(c.setup);
    const ReplaceMethod method = inPlace ? ReplaceMethod::InPlace : ReplaceMethod::NewFile;
    const bool oneSector = oldBytes.size() <= 512 && newBytes.size() <= 512;
    std::cout << "power cut, " << rules.name << ", " << c.name << " (" << oldBytes.size() << " to "
              << newBytes.size() << " bytes):\n";
    Tally tally;
    for (int step = 0;; ++step) {
        if (step > 40) {
            ADD_FAILURE() << "the save never ended";
            break;
        }
        TempFolder folder;
        const std::string listFile = c.setup == Setup::Linked ? "real/list.ini" : "pod.ini";
        folder.write(listFile, oldBytes);
        if (c.setup == Setup::Linked)
            std::filesystem::create_symlink(listFile, folder.path() / "pod.ini");
        if (c.setup == Setup::SecondName)
            std::filesystem::create_hard_link(folder.path() / "pod.ini", folder.path() / "backup.ini");
        const std::string temporaryHere = temporaryNameFor(listFile);
        if (c.setup == Setup::KilledSaveLeft)
            folder.write(temporaryHere, std::string(700, 'k'));
        std::set<std::string> paths = pathsIn(folder); // the temporary file aside
        paths.erase(temporaryHere);
        CurrentFolder inside(folder.path());
        NativeFileSystem real;
        FaultyFileSystem refusing(real);
        const auto refuse = [&] {
            if (c.setup == Setup::OwnerRefused)
                refusing.arm({1, IoCode::AccessDenied, false, testing::bit(testing::Op::Attributes)});
            if (c.setup == Setup::RenameRefused)
                refusing.arm({1, IoCode::AccessDenied, false, testing::bit(testing::Op::Rename)});
        };
        refuse();
        PowerCutFileSystem fs(refusing, rules);
        // Spelt as the save spells them. The next save below changes both,
        // whatever the cut left.
        const std::string target = real.finalPath("pod.ini");
        const std::string temporary = temporaryNameFor(target);
        fs.track(target);
        fs.track(temporary);

        fs.cutAfter(step);
        bool returned = false;
        try {
            EXPECT_EQ(replaceContent(fs, "pod.ini", newBytes), method);
            returned = true;
            fs.cut();
        } catch (const PowerCut&) {
        }
        const auto& done = fs.operations();
        const std::string point = returned ? "the save returned" : step == 0 ? "nothing" : done.back();
        SCOPED_TRACE(std::string(rules.name) + ", " + c.name + ", cut after " + point);
        // In place, only a cut between the writing and its sync may leave a
        // list that reads back as neither; a shorter list of one sector not
        // even there. From that sync on, the new list is read back.
        bool written = false;
        bool dataSynced = false;
        for (const auto& operation : done) {
            if (operation.starts_with("write " + std::to_string(newBytes.size()) + " bytes to " + target)) {
                written = true;
                dataSynced = false;
            } else if (operation == "sync " + target) {
                dataSynced = written;
            }
        }

        std::set<std::string> seen;
        int neitherHere = 0;
        const auto survivors = fs.survivors();
        for (const auto& survivor : survivors) {
            SCOPED_TRACE(survivor.description);
            fs.restore(survivor);
            const std::string bytes = folder.read("pod.ini");
            const PodListContents read = readPodList(real, "pod.ini");
            std::set<std::string> expectedPaths = paths;
            if (folder.exists(temporaryHere)) {
                ++tally.temporaryLeft;
                seen.insert("the temporary file");
                expectedPaths.insert(temporaryHere);
            }
            EXPECT_EQ(pathsIn(folder), expectedPaths);
            if (returned) {
                EXPECT_EQ(bytes, newBytes) << "a save that returned was not durable";
            }
            if (bytes == oldBytes) {
                seen.insert("old");
            } else if (bytes == newBytes) {
                seen.insert("new");
            } else if (sameList(read, listOf(c.oldNames))) {
                seen.insert("old list, other bytes");
            } else if (sameList(read, listOf(c.newNames))) {
                seen.insert("new list, other bytes");
            } else {
                seen.insert("neither");
                ++neitherHere;
            }
            if (!inPlace) {
                EXPECT_TRUE(bytes == oldBytes || bytes == newBytes) << "pod.ini holds " << runs(bytes);
            } else if (dataSynced) {
                EXPECT_TRUE(sameList(read, listOf(c.newNames))) << "pod.ini holds " << runs(bytes);
            } else if (!written || (oneSector && newBytes.size() <= oldBytes.size())) {
                EXPECT_TRUE(sameList(read, listOf(c.oldNames)) || sameList(read, listOf(c.newNames)))
                    << "pod.ini holds " << runs(bytes);
            }

            // The next save replaces whatever the cut left, the temporary
            // file included.
            refuse();
            EXPECT_EQ(replaceContent(refusing, "pod.ini", nextBytes), method);
            EXPECT_EQ(folder.read("pod.ini"), nextBytes);
            EXPECT_EQ(pathsIn(folder), paths);
        }
        ++tally.cutPoints;
        tally.survivors += static_cast<int>(survivors.size());
        tally.neither += neitherHere;
        if (neitherHere > 0)
            ++tally.cutPointsWithNeither;
        std::string kept;
        for (const auto& s : seen)
            kept += (kept.empty() ? "" : ", ") + s;
        std::cout << "  after " << point << ": " << kept;
        if (neitherHere > 0)
            std::cout << " (" << neitherHere << " of " << survivors.size() << " states)";
        std::cout << "\n";
        if (returned)
            break;
    }
    std::cout << "  " << tally.cutPoints << " cut points, " << tally.survivors << " states after them, "
              << tally.neither << " read back as neither list (at " << tally.cutPointsWithNeither
              << " cut points), " << tally.temporaryLeft << " with the temporary file\n";
    return tally;
}

// Every case of one way, under each platform's rules, and the sums.
Tally cutEveryCase(bool inPlace)
{
    Tally sum;
    for (const auto* rules : Platforms) {
        for (const auto& c : SaveCases) {
            if (writesInPlace(c.setup) != inPlace)
                continue;
            const Tally one = cutEveryStep(c, *rules);
            sum.cutPoints += one.cutPoints;
            sum.survivors += one.survivors;
            sum.neither += one.neither;
            sum.cutPointsWithNeither += one.cutPointsWithNeither;
            sum.temporaryLeft += one.temporaryLeft;
        }
    }
    std::cout << "power cut, " << (inPlace ? "in place" : "new file") << ", all cases: " << sum.cutPoints
              << " cut points, " << sum.survivors << " states after them, " << sum.neither
              << " read back as neither list\n";
    return sum;
}

TEST(PowerCut, SaveByNewFileLeavesTheOldListOrTheNewOne)
{
    const Tally sum = cutEveryCase(false);
    EXPECT_EQ(sum.neither, 0);
    RecordProperty("new_file_power_cut_states", sum.survivors);
}

TEST(PowerCut, SaveInPlaceMixesListsOnlyBetweenTheWritingAndItsSync)
{
    const Tally sum = cutEveryCase(true);
    RecordProperty("in_place_power_cut_states", sum.survivors);
    RecordProperty("in_place_power_cut_neither", sum.neither);
}

} // namespace
} // namespace mountlist
