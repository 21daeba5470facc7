// The crash test on Windows: a child process (save_forever.exe) saves new
// lists over and over and is ended with TerminateProcess at random moments.
// After every kill pod.ini must read back as exactly the list the child was
// saving or exactly the one before it: never a mix, a prefix or an empty
// file. A killed save may leave its temporary file behind, but its name is
// fixed, so there is never more than one.
//
// TAMSEL_CRASH_SEED picks the seed (printed on every run) and
// TAMSEL_CRASH_KILLS the number of kills (200 by default: every kill starts
// a process, which costs far more on Windows, and under Wine, than a fork).

#include "CrashLists.h"
#include "fixtures/Fixtures.h"
#include "mountlist/PodListFile.h"
#include "mountlist/Win32FileSystem.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

using reliability::ListNumber;

long envNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct Child {
    Handle process;
    Handle out; // read end of the child's standard output
};

// save_forever.exe lies beside this test program.
std::wstring childProgram()
{
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    return (std::filesystem::path(self).parent_path() / L"save_forever.exe").wstring();
}

Child startChild(const std::wstring& program, const std::filesystem::path& folder, long first)
{
    SECURITY_ATTRIBUTES inheritable {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        throw std::runtime_error("CreatePipe");
    Handle read(readEnd);
    Handle write(writeEnd);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = L"\"" + program + L"\" \"" + folder.wstring() + L"\" " + std::to_wstring(first);
    PROCESS_INFORMATION info {};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
        throw std::runtime_error("CreateProcess: error " + std::to_string(::GetLastError()));
    ::CloseHandle(info.hThread);
    // Only the child may hold the write end, so that reading ends when it does.
    write.reset();
    return {Handle(info.hProcess), std::move(read)};
}

// Reads until a line ends (untilLine) or until the child's output is closed.
std::string readFrom(HANDLE pipe, bool untilLine)
{
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(pipe, buffer, untilLine ? 1 : sizeof buffer, &n, nullptr) && n > 0) {
        text.append(buffer, n);
        if (untilLine && buffer[0] == '\n')
            break;
    }
    return text;
}

} // namespace

TEST(Crash, KilledSavesNeverLeaveAPartialList)
{
    const unsigned seed = static_cast<unsigned>(envNumber("TAMSEL_CRASH_SEED", std::random_device {}()));
    const long kills = envNumber("TAMSEL_CRASH_KILLS", 200);
    std::cout << "crash test: seed " << seed << " (rerun with TAMSEL_CRASH_SEED=" << seed << "), " << kills
              << " kills\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    // Up to 15 ms after the first announcement: a save with its two flushes
    // takes a few ms, so kills fall from before the first write to well into
    // later saves.
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);

    const std::wstring program = childProgram();
    ASSERT_TRUE(std::filesystem::exists(program));
    fixtures::TempFolder folder;
    folder.write("pod.ini", mountlist::FormatPodList(ListNumber(0)));
    mountlist::Win32FileSystem fs;

    long next = 1; // the number of the next list to save
    long onDisk = 0; // the number of the list pod.ini holds
    long strayTemporaryFiles = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long kill = 0; kill < kills; ++kill) {
        Child child = startChild(program, folder.path(), next);
        std::string announced = readFrom(child.out.get(), true);
        ASSERT_FALSE(announced.empty()) << "the child did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_TRUE(::TerminateProcess(child.process.get(), 9) || ::WaitForSingleObject(child.process.get(), 0) == WAIT_OBJECT_0);
        ASSERT_EQ(::WaitForSingleObject(child.process.get(), 60000), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        ::GetExitCodeProcess(child.process.get(), &exitCode);
        ASSERT_EQ(exitCode, 9u) << "the child ended by itself";
        announced += readFrom(child.out.get(), false);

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

        const auto entries = folder.entries();
        ASSERT_TRUE(entries == std::vector<std::string> {"pod.ini"}
            || entries == (std::vector<std::string> {".pod.ini.tamsel-save", "pod.ini"}))
            << "kill " << kill << ": " << entries.size() << " entries";
        strayTemporaryFiles += entries.size() == 2;
        next = inFlight + 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "crash test: " << kills << " kills survived in " << seconds << " s, " << next - 1
              << " lists started, " << strayTemporaryFiles << " kills left the one temporary file, 0 lists lost\n";
    RecordProperty("kills", std::to_string(kills));
    RecordProperty("lists_started", std::to_string(next - 1));
}
