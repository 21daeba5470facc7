// A child process saves new lists over and over and is killed with SIGKILL
// at random moments. After every kill pod.ini must read back as exactly the
// list the child was saving or exactly the one before it: never a mix, a
// prefix or an empty file. A killed save may leave its temporary file behind,
// but its name is fixed, so there is never more than one.
//
// TAMSEL_CRASH_SEED picks the seed (printed on every run) and
// TAMSEL_CRASH_KILLS the number of kills (at least 1000 by default).
// The moments come from the seed; where a kill lands in the child's work also
// depends on the machine's timing, so a rerun with a seed repeats the same
// delays, not necessarily the same interrupted instruction.

#include "CrashLists.h"
#include "fixtures/Fixtures.h"
#include "mountlist/PodListFile.h"
#include "mountlist/PosixFileSystem.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <string>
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
// product's file layer, and before each save writes the number of the list
// it is about to save to `out`, so that the parent knows which two lists
// pod.ini may hold when the kill lands. A fork without exec, so that a kill
// costs no program start-up, which under the sanitizers would cost more than
// the saves themselves.
[[noreturn]] void saveForever(const std::string& folder, long first, int out)
{
    if (::chdir(folder.c_str()) != 0)
        ::_exit(3);
    mountlist::PosixFileSystem fs;
    for (long k = first;; ++k) {
        const std::string line = std::to_string(k) + "\n";
        if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            ::_exit(4);
        mountlist::WritePodList(fs, "pod.ini", ListNumber(k));
    }
}

Child startChild(const std::string& folder, long first)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        saveForever(folder, first, fds[1]);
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

} // namespace

TEST(Crash, KilledSavesNeverLeaveAPartialList)
{
    const unsigned seed = static_cast<unsigned>(envNumber("TAMSEL_CRASH_SEED", std::random_device {}()));
    const long kills = envNumber("TAMSEL_CRASH_KILLS", 1000);
    std::cout << "crash test: seed " << seed << " (rerun with TAMSEL_CRASH_SEED=" << seed << "), " << kills
              << " kills\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    // Up to 15 ms after the first announcement: one save costs a few ms with
    // its two fsyncs, so kills fall everywhere from before the first write to
    // well into later saves.
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);

    fixtures::TempFolder folder;
    folder.write("pod.ini", mountlist::FormatPodList(ListNumber(0)));
    mountlist::PosixFileSystem fs;

    long next = 1; // the number of the next list to save
    long onDisk = 0; // the number of the list pod.ini holds
    long strayTemporaryFiles = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long kill = 0; kill < kills; ++kill) {
        Child child = startChild(folder.path().string(), next);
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
        ASSERT_TRUE(content == older || content == newer)
            << "kill " << kill << " (seed " << seed << ") while list " << inFlight << " was saved over list " << before
            << " left:\n"
            << content;
        onDisk = content == newer ? inFlight : before;
        const auto read = mountlist::ReadPodList(fs, (folder.path() / "pod.ini").string());
        ASSERT_EQ(read.Names, ListNumber(onDisk));
        ASSERT_EQ(read.Count, static_cast<std::int32_t>(read.Names.size()));

        const auto entries = folder.entries();
        ASSERT_TRUE(entries == std::vector<std::string> {"pod.ini"}
            || entries == (std::vector<std::string> {".pod.ini.tamsel-save", "pod.ini"}))
            << "kill " << kill << ": " << entries.size() << " entries";
        strayTemporaryFiles += entries.size() == 2;
        // The next child goes on where this one stopped, so the lists it
        // saves are always new ones.
        next = inFlight + 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "crash test: " << kills << " kills survived in " << seconds << " s, " << next - 1
              << " lists started, " << strayTemporaryFiles << " kills left the one temporary file, 0 lists lost\n";
    RecordProperty("kills", std::to_string(kills));
    RecordProperty("lists_started", std::to_string(next - 1));
}
