// A child process saves new lists over and over and is killed with SIGKILL
// at random moments. After every kill pod.ini must read back as exactly the
// list the child was saving or exactly the one before it: never a mix, a
// prefix or an empty file.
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
// guard against, and is not tried.
//
// TAMSEL_CRASH_SEED picks the seed (printed on every run) and
// TAMSEL_CRASH_KILLS the number of kills of each way (at least 1000 by
// default). The moments come from the seed; where a kill lands in the child's
// work also depends on the machine's timing, so a rerun with a seed repeats
// the same delays, not necessarily the same interrupted instruction.

#include "CrashLists.h"
#include "fixtures/Fixtures.h"
#include "mountlist/PodListFile.h"
#include "mountlist/PosixFileSystem.h"
#include "mountlist/ReplaceContent.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <string>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using reliability::ListNumber;

long envNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

struct Child {
    pid_t pid = -1;
    int out = -1; // read end of the child's standard output
};

// The child: saves list after list into pod.ini in the folder, with the
// product's save, checking that it took the way under test, and before each
// save writes the number of the list it is about to save to `out`, so that
// the parent knows which two lists
// pod.ini may hold when the kill lands. A fork without exec, so that a kill
// costs no program start-up, which under the sanitizers would cost more than
// the saves themselves.
[[noreturn]] void saveForever(const std::string& folder, long first, int out, bool asPlayer)
{
    if (::chdir(folder.c_str()) != 0)
        ::_exit(3);
    if (asPlayer && ::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setgid(fixtures::PlayerId) != 0 || ::setuid(fixtures::PlayerId) != 0))
        ::_exit(5);
    mountlist::PosixFileSystem fs;
    for (long k = first;; ++k) {
        const std::string line = std::to_string(k) + "\n";
        if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            ::_exit(4);
        const auto method = mountlist::ReplaceContent(fs, "pod.ini", mountlist::FormatPodList(ListNumber(k)));
        if (method != (asPlayer ? mountlist::ReplaceMethod::InPlace : mountlist::ReplaceMethod::NewFile))
            ::_exit(6);
    }
}

Child startChild(const std::string& folder, long first, bool asPlayer)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        saveForever(folder, first, fds[1], asPlayer);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Everything the child wrote before it died: the numbers of the lists it
// started to save.
std::string drain(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Blocks until the child has announced its first save.
bool waitForFirstLine(int fd, std::string& text)
{
    char c;
    while (::read(fd, &c, 1) == 1) {
        text += c;
        if (c == '\n')
            return true;
    }
    return false;
}

void killSavesOverAndOver(mountlist::ReplaceMethod method)
{
    const bool inPlace = method == mountlist::ReplaceMethod::InPlace;
    const unsigned seed = static_cast<unsigned>(envNumber("TAMSEL_CRASH_SEED", std::random_device {}()));
    const long kills = envNumber("TAMSEL_CRASH_KILLS", 1000);
    std::cout << "crash test" << (inPlace ? " (in place)" : "") << ": seed " << seed << " (rerun with TAMSEL_CRASH_SEED=" << seed << "), " << kills
              << " kills\n";
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    // Up to 15 ms after the first announcement: one save costs a few ms with
    // its two fsyncs, so kills fall everywhere from before the first write to
    // well into later saves.
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);

    fixtures::TempFolder folder;
    folder.write("pod.ini", mountlist::FormatPodList(ListNumber(0)));
    if (inPlace) {
        // The player's pod.ini in a folder that refuses them new files.
        fixtures::GiveToPlayer(folder.path() / "pod.ini");
        ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    }
    mountlist::PosixFileSystem fs;

    long next = 1; // the number of the next list to save
    long onDisk = 0; // the number of the list pod.ini holds
    long strayTemporaryFiles = 0;
    long uncutFiles = 0; // killed between the writing in place and the cut
    const auto start = std::chrono::steady_clock::now();
    for (long kill = 0; kill < kills; ++kill) {
        Child child = startChild(folder.path().string(), next, inPlace);
        std::string announced;
        ASSERT_TRUE(waitForFirstLine(child.out, announced)) << "the child did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        announced += drain(child.out);
        ::close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        // The last announced list was being saved when the kill landed. The
        // one before it is on disk: the child's previous list, or, if the
        // child had not finished its first save, what the last child left.
        const long inFlight = std::stol(announced.substr(announced.rfind('\n', announced.size() - 2) + 1));
        const long before = inFlight == next ? onDisk : inFlight - 1;
        const std::string content = folder.read("pod.ini");
        const std::string older = mountlist::FormatPodList(ListNumber(before));
        const std::string newer = mountlist::FormatPodList(ListNumber(inFlight));
        const auto read = mountlist::ReadPodList(fs, (folder.path() / "pod.ini").string());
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
    ::chmod(folder.path().c_str(), 0700);
}

} // namespace

TEST(Crash, KilledSavesNeverLeaveAPartialList)
{
    killSavesOverAndOver(mountlist::ReplaceMethod::NewFile);
}

TEST(Crash, KilledSavesInPlaceStillReadBackWhole)
{
    killSavesOverAndOver(mountlist::ReplaceMethod::InPlace);
}
