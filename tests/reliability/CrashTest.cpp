// A child process saves new lists over and over and is killed hard (SIGKILL,
// TerminateProcess) at random moments. After every kill pod.ini must read
// back as exactly the list the child was saving or exactly the one before
// it: never a mix, a prefix or an empty file.
//
// Two ways of saving are tried. The usual one writes a temporary file and
// renames it over pod.ini: there pod.ini holds the bytes of one of the two
// lists, and a killed save leaves at most its one temporary file, whose name
// is fixed. Where the folder refuses new files, pod.ini is written in place:
// there a kill between the writing and the cut leaves the new list followed
// by the end of the old one, which the reader still reads as the new list,
// so the promise is what a start of the game or of the program reads, not
// the bytes. That promise holds for a killed process; a power cut in the
// middle of writing in place is beyond what any save without a new file can
// guard against, and is not tried. Each platform takes the way in place as
// the program meets it there: on POSIX the player's pod.ini in a folder that
// refuses them new files, made with modes and another user; on Windows
// another program reading pod.ini without sharing its removal, so that
// Windows would not rename over it, which the save finds before it writes
// anything.
//
// TAMSEL_CRASH_SEED picks the seed (printed on every run) and
// TAMSEL_CRASH_KILLS the number of kills of each way. The moments come from
// the seed; where a kill lands in the child's work also depends on the
// machine's timing, so a rerun with a seed repeats the same delays, not
// necessarily the same interrupted instruction.

#include "ChildProcess.h"
#include "CrashLists.h"
#include "SaveForever.h"
#include "fixtures/Fixtures.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/PodListFile.h"
#include "mountlist/ReplaceContent.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

using reliability::ChildProcess;
using reliability::ListNumber;
using reliability::RunAs;

// Every kill starts a child: a fork on POSIX, a whole program on Windows,
// which costs far more there, and more again under Wine. In place on
// Windows, half as many again, so that the second way adds about half of
// what the first costs the Windows suite (docs/reliability.md has the times).
#ifdef _WIN32
constexpr long DefaultKills = 200;
constexpr long DefaultKillsInPlace = 100;
#else
constexpr long DefaultKills = 1000;
constexpr long DefaultKillsInPlace = 1000;
#endif

// How long after its first announcement a child may live: one save costs a
// few ms with its two syncs, so kills fall everywhere from before the first
// write to well into later saves. Under Wine a save by a new file costs
// some 40 ms, most of it the two Unix programs that give the new file its
// owner and mode (docs/windows.md, section 5), and with 15 ms nearly every
// kill fell there, before the rename.
#ifdef _WIN32
constexpr int MaxDelayMicroseconds = 100000;
#else
constexpr int MaxDelayMicroseconds = 15000;
#endif

long envNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// folder holds pod.ini with list 0 and is set up for the way under test.
void killSavesOverAndOver(const fixtures::TempFolder& folder, mountlist::ReplaceMethod method, RunAs runAs)
{
    const bool inPlace = method == mountlist::ReplaceMethod::InPlace;
    const unsigned seed = static_cast<unsigned>(envNumber("TAMSEL_CRASH_SEED", std::random_device {}()));
    const long kills = envNumber("TAMSEL_CRASH_KILLS", inPlace ? DefaultKillsInPlace : DefaultKills);
    std::cout << "crash test" << (inPlace ? " (in place)" : "") << ": seed " << seed << " (rerun with TAMSEL_CRASH_SEED=" << seed << "), " << kills
              << " kills\n";
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, MaxDelayMicroseconds);
    mountlist::NativeFileSystem fs;

    long next = 1; // the number of the next list to save
    long onDisk = 0; // the number of the list pod.ini holds
    long strayTemporaryFiles = 0;
    long uncutFiles = 0; // killed between the writing in place and the cut
    const auto start = std::chrono::steady_clock::now();
    for (long kill = 0; kill < kills; ++kill) {
        ChildProcess child("save_forever", reliability::saveForever,
            {folder.path().string(), std::to_string(next), inPlace ? "in-place" : "new-file"}, runAs);
        std::string announced = child.readLine();
        ASSERT_FALSE(announced.empty()) << "the child did not start: " << child.wait().value_or(-1);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        child.killHard();
        const auto ended = child.wait();
        ASSERT_FALSE(ended) << "the child ended by itself with " << *ended;
        announced += child.readToEnd();

        // The last announced list was being saved when the kill landed. The
        // one before it is on disk: the child's previous list, or, if the
        // child had not finished its first save, what the last child left.
        const long inFlight = std::stol(announced.substr(announced.rfind('\n', announced.size() - 2) + 1));
        const long before = inFlight == next ? onDisk : inFlight - 1;
        const std::string content = folder.read("pod.ini");
        const std::string older = mountlist::formatPodList(ListNumber(before));
        const std::string newer = mountlist::formatPodList(ListNumber(inFlight));
        const auto read = mountlist::readPodList(fs, (folder.path() / "pod.ini").string());
        if (inPlace) {
            ASSERT_TRUE(read.Names == ListNumber(before) || read.Names == ListNumber(inFlight))
                << "kill " << kill << " (seed " << seed << ") while list " << inFlight << " was written over list "
                << before << " left:\n"
                << content;
            onDisk = read.Names == ListNumber(inFlight) ? inFlight : before;
            uncutFiles += content != older && content != newer;
        } else {
            ASSERT_TRUE(content == older || content == newer)
                << "kill " << kill << " (seed " << seed << ") while list " << inFlight << " was saved over list "
                << before << " left:\n"
                << content;
            onDisk = content == newer ? inFlight : before;
            ASSERT_EQ(read.Names, ListNumber(onDisk));
        }
        ASSERT_EQ(read.Count, static_cast<std::int32_t>(read.Names.size()));

        const auto entries = folder.entries();
        ASSERT_TRUE(entries == std::vector<std::string> {"pod.ini"}
            || (!inPlace && entries == (std::vector<std::string> {".pod.ini.tamsel-save", "pod.ini"})))
            << "kill " << kill << ": " << entries.size() << " entries";
        strayTemporaryFiles += entries.size() == 2;
        // The next child goes on where this one stopped, so the lists it
        // saves are always new ones.
        next = inFlight + 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "crash test" << (inPlace ? " (in place)" : "") << ": " << kills << " kills survived in " << seconds
              << " s, " << next - 1 << " lists started, " << strayTemporaryFiles
              << " kills left the one temporary file, " << uncutFiles
              << " left an uncut file that reads back whole, 0 lists lost\n";
    ::testing::Test::RecordProperty(inPlace ? "kills_in_place" : "kills", std::to_string(kills));
    ::testing::Test::RecordProperty(inPlace ? "lists_started_in_place" : "lists_started", std::to_string(next - 1));
}

} // namespace

TEST(Crash, KilledSavesNeverLeaveAPartialList)
{
    fixtures::TempFolder folder;
    folder.write("pod.ini", mountlist::formatPodList(ListNumber(0)));
    killSavesOverAndOver(folder, mountlist::ReplaceMethod::NewFile, RunAs::Tester);
}

TEST(Crash, KilledSavesInPlaceStillReadBackWhole)
{
    fixtures::TempFolder folder;
    folder.write("pod.ini", mountlist::formatPodList(ListNumber(0)));
#ifdef _WIN32
    // Another program reads pod.ini as the C library opens files: sharing
    // reading and writing, not removal.
    ChildProcess reader("hold_file", nullptr,
        {(folder.path() / "pod.ini").string(), std::to_string(GENERIC_READ),
            std::to_string(FILE_SHARE_READ | FILE_SHARE_WRITE)});
    ASSERT_EQ(reader.readLine(), "held\n");
    killSavesOverAndOver(folder, mountlist::ReplaceMethod::InPlace, RunAs::Tester);
#else
    // The player's pod.ini in a folder that refuses them new files.
    fixtures::giveToPlayer(folder.path() / "pod.ini");
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    killSavesOverAndOver(folder, mountlist::ReplaceMethod::InPlace, RunAs::Player);
    ::chmod(folder.path().c_str(), 0700);
#endif
}
