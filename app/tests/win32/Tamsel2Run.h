#pragma once

// The real Tamsel2.exe, started in a game folder under Wine, and the windows
// it shows: for the tests that drive the program from outside, as a user does.

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tamseltest {

// The build names the program by its path on the building machine, which
// Wine shows as drive Z:.
inline std::wstring programPath()
{
    std::wstring path = L"Z:";
    for (const char c : std::string_view(TAMSEL2_PATH))
        path.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
    return path;
}

// The screen's density, in dots per inch, as the program sees it. The test
// itself takes the system's density, so that the system hands it window
// places and sizes in the screen's pixels, as the program counts them,
// rather than scaled back to 96 to the inch.
inline int screenDpi()
{
    static const int dpi = [] {
        SetProcessDPIAware();
        HDC screen = GetDC(nullptr);
        const int logPixels = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return logPixels;
    }();
    return dpi;
}

// The density the run is meant for (the prefix's LogPixels): TAMSEL_TEST_DPI,
// else the design's 96.
inline int intendedDpi()
{
    const char* dpi = std::getenv("TAMSEL_TEST_DPI");
    return dpi ? std::atoi(dpi) : 96;
}

// A place or length of the design on the screen: the nearest screen pixel,
// halves up, as the program puts it.
inline int onScreen(int logical)
{
    return (2 * logical * screenDpi() + 96) / 192;
}

inline std::wstring windowText(HWND window)
{
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

inline std::wstring classOf(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

// One run of the program, ended when the object goes if it has not ended.
class Tamsel2Run {
public:
    explicit Tamsel2Run(const std::filesystem::path& gameFolder)
    {
        // The system's pointer out of the way, in the screen's corner where no
        // window of the program comes, so that no move of its own reaches
        // the windows between the messages a test sends them.
        SetCursorPos(0, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"Tamsel2.exe";
        const std::wstring program = programPath();
        m_started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   gameFolder.wstring().c_str(), &startup, &m_process);
    }
    ~Tamsel2Run()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 99);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    Tamsel2Run(const Tamsel2Run&) = delete;
    Tamsel2Run& operator=(const Tamsel2Run&) = delete;

    bool started() const { return m_started; }
    HANDLE process() const { return m_process.hProcess; }

    // The first shown top-level window of the program for which wanted holds;
    // nothing when none comes within 30 s or the program ends.
    HWND waitForWindow(const std::function<bool(HWND)>& wanted)
    {
        using namespace std::chrono_literals;
        for (auto waited = 0ms; waited < 30s; waited += 50ms) {
            m_wanted = &wanted;
            m_found = nullptr;
            EnumWindows(
                [](HWND window, LPARAM context) -> BOOL {
                    auto* self = reinterpret_cast<Tamsel2Run*>(context);
                    DWORD process = 0;
                    GetWindowThreadProcessId(window, &process);
                    if (process != self->m_process.dwProcessId || !IsWindowVisible(window)
                        || !(*self->m_wanted)(window))
                        return TRUE;
                    self->m_found = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(this));
            if (m_found)
                return m_found;
            if (WaitForSingleObject(m_process.hProcess, 50) == WAIT_OBJECT_0)
                return nullptr;
        }
        return nullptr;
    }

    // The shown top-level window of the program of this class (and title).
    HWND waitForWindow(const wchar_t* className, const wchar_t* title = nullptr)
    {
        return waitForWindow([&](HWND window) {
            return classOf(window) == className && (!title || windowText(window) == title);
        });
    }

    std::optional<DWORD> waitForExit()
    {
        if (WaitForSingleObject(m_process.hProcess, 30000) != WAIT_OBJECT_0)
            return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
    const std::function<bool(HWND)>* m_wanted = nullptr;
    HWND m_found = nullptr;
};

} // namespace tamseltest
