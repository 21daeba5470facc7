#include "ui/win32/Win32Dpi.h"

namespace ui::win32 {
namespace {

// The DPI awareness contexts of Windows 10 (windef.h), as numbers: the
// functions that take them are looked up at run time too.
const auto PerMonitorAwareV2 = reinterpret_cast<DPI_AWARENESS_CONTEXT>(-4);
const auto PerMonitorAware = reinterpret_cast<DPI_AWARENESS_CONTEXT>(-3);
// shellscalingapi.h: PROCESS_PER_MONITOR_DPI_AWARE and MDT_EFFECTIVE_DPI.
constexpr int ProcessPerMonitorDpiAware = 2;
constexpr int EffectiveDpi = 0;

using SetProcessDpiAwarenessContextFunction = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using SetProcessDpiAwarenessFunction = HRESULT(WINAPI*)(int);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

template <typename Function>
Function function(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Shcore (Windows 8.1) is not loaded by itself; it stays for the process's
// life once loaded. Nothing on Windows 7.
HMODULE shcore()
{
    static HMODULE module = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module;
}

int systemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : Scale::LogicalDpi;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : Scale::LogicalDpi;
}

} // namespace

void becomeDpiAware()
{
    // Each call fails once the process is aware (by its manifest, or an
    // earlier call), and an awareness once set cannot change: so the first
    // that the system accepts decides.
    if (const auto setContext = function<SetProcessDpiAwarenessContextFunction>(GetModuleHandleW(L"user32.dll"),
                                                                                "SetProcessDpiAwarenessContext")) {
        if (setContext(PerMonitorAwareV2) || setContext(PerMonitorAware))
            return;
        if (GetLastError() == ERROR_ACCESS_DENIED)
            return; // aware already
    }
    if (const auto setAwareness = function<SetProcessDpiAwarenessFunction>(shcore(), "SetProcessDpiAwareness")) {
        const HRESULT result = setAwareness(ProcessPerMonitorDpiAware);
        if (SUCCEEDED(result) || result == E_ACCESSDENIED)
            return;
    }
    // Windows 7: the system's density, which is all it has. Both calls are
    // Windows Vista's.
    if (!IsProcessDPIAware())
        SetProcessDPIAware();
}

int dpiOfWindow(HWND window)
{
    if (const auto forWindow = function<GetDpiForWindowFunction>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")) {
        if (const UINT dpi = forWindow(window))
            return static_cast<int>(dpi);
    }
    if (const auto forMonitor = function<GetDpiForMonitorFunction>(shcore(), "GetDpiForMonitor")) {
        UINT x = 0;
        UINT y = 0;
        if (SUCCEEDED(forMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), EffectiveDpi, &x, &y)) && y > 0)
            return static_cast<int>(y);
    }
    return systemDpi();
}

int systemMetric(int index, int dpi)
{
    if (const auto forDpi
        = function<GetSystemMetricsForDpiFunction>(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi"))
        return forDpi(index, static_cast<UINT>(dpi));
    return MulDiv(GetSystemMetrics(index), dpi, systemDpi());
}

} // namespace ui::win32
