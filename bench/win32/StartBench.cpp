// Start to first frame of a Windows program, watched from outside: starts
// the program in a folder and waits until its first window is shown, the
// program has finished what it does before its message loop (Tamsel2.exe:
// the load), no window of its thread has anything left to paint, and its
// thread is back in the message loop, so that the first frame is painted
// whole. Then ends the program without letting it write anything.
//
//   tamsel_bench_start_windows PROGRAM FOLDER [cold]
//
// With "cold" it prints "READY" and waits for a line on its input before it
// starts the program: the caller drops the system's page cache in between,
// so that the program and everything it reads come from the disk, while
// this launcher is already running. Prints "RESULT key value" lines.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Clock.h"

namespace {

struct Search {
    DWORD process;
    HWND window = nullptr;
};

BOOL CALLBACK findShown(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == search->process && ::IsWindowVisible(window)) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK addWindow(HWND window, LPARAM param)
{
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// Whether any window of the thread, child windows included, still has a
// part to paint.
bool somethingToPaint(DWORD thread)
{
    std::vector<HWND> windows;
    ::EnumThreadWindows(thread, addWindow, reinterpret_cast<LPARAM>(&windows));
    const std::size_t topLevel = windows.size();
    for (std::size_t i = 0; i < topLevel; ++i)
        ::EnumChildWindows(windows[i], addWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        if (::IsWindowVisible(window) && ::GetUpdateRect(window, nullptr, FALSE))
            return true;
    }
    return false;
}

// Returns once the window's thread has handled a message sent to it: it is
// in its message loop, done with whatever it did before.
bool roundTrip(HWND window)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tamsel_bench_start_windows PROGRAM FOLDER [cold]\n");
        return 2;
    }
    const bool cold = argc > 3 && std::strcmp(argv[3], "cold") == 0;
    std::string commandLine = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};

    if (cold) {
        std::printf("READY\n");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 3;
    }
    const double start = nowMs();
    if (!::CreateProcessA(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[2], &startup, &process)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", argv[1], ::GetLastError());
        return 1;
    }
    Search search {process.dwProcessId};
    double shown = 0;
    int status = 0;
    // A program that never shows a window must not hold up the whole run.
    constexpr double Patience = 120000;
    for (;;) {
        ::EnumWindows(findShown, reinterpret_cast<LPARAM>(&search));
        if (search.window) {
            shown = nowMs();
            break;
        }
        if (::WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
            std::fprintf(stderr, "%s ended without showing a window\n", argv[1]);
            status = 1;
            break;
        }
        if (nowMs() - start > Patience) {
            std::fprintf(stderr, "%s showed no window in %.0f s\n", argv[1], Patience / 1000);
            status = 1;
            break;
        }
    }
    if (search.window) {
        const DWORD thread = ::GetWindowThreadProcessId(search.window, nullptr);
        bool idle = roundTrip(search.window);
        while (idle && somethingToPaint(thread)) {
            if (nowMs() - start > Patience) {
                idle = false;
                break;
            }
            ::Sleep(0);
            idle = roundTrip(search.window);
        }
        idle = idle && roundTrip(search.window);
        const double painted = nowMs();
        if (!idle) {
            std::fprintf(stderr, "%s did not answer\n", argv[1]);
            status = 1;
        } else {
            std::printf("RESULT shown_ms %.3f\n", shown - start);
            std::printf("RESULT first_frame_ms %.3f\n", painted - start);
        }
    }
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return status;
}
