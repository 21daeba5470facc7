#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace tamsel::testing {

// Where this process writes its test results, as GoogleTest's XML or Qt
// Test's JUnit: a new file in the folder that TAMSEL_TEST_RESULTS names, or
// nothing when it names none. The file starts with the program's name, so
// that the count can tell which program's cases it holds; the process id and
// the time keep apart the files of processes of one program that run at once
// (each case of a native program is a process of its own).
inline std::string resultFile(const std::string& program)
{
    const char* folder = std::getenv("TAMSEL_TEST_RESULTS");
    if (!folder || !*folder)
        return {};
    std::string base = folder;
#ifdef _WIN32
    // Under Wine the variable holds the Unix path that the test command
    // made, which Wine reaches through its Z: drive.
    if (base.front() == '/')
        base = "Z:" + base;
    const long long id = _getpid();
#else
    const long long id = ::getpid();
#endif
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const std::string name = std::filesystem::path(program).stem().string() + "-" + std::to_string(id) + "-"
        + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + ".xml";
    return (std::filesystem::path(base) / name).string();
}

} // namespace tamsel::testing
