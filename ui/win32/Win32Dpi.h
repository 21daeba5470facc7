#pragma once

// The screen's density as Windows reports it to a program that scales itself.
// Everything newer than Windows 7 is looked up at run time, so that the
// program imports nothing Windows 7 lacks and takes, on each system, the best
// that it offers: per-monitor awareness, version 2 on Windows 10 since 1703,
// the first version on Windows 8.1 and under Wine, the system's density on
// Windows 7.

#include "ui/Scale.h"

#include <windows.h>

namespace ui::win32 {

// Makes the process scale its own windows, with the best awareness the
// system accepts, unless it is aware already (its manifest says so where the
// system reads it). Before the first window.
void becomeDpiAware();

// The dots per inch a window is drawn at: its monitor's where the system
// tells them per monitor, the system's otherwise.
int dpiOfWindow(HWND window);

// A system metric (GetSystemMetrics) at a density: the system's own answer
// for it where it has one, else the metric at the system's density scaled.
int systemMetric(int index, int dpi);

} // namespace ui::win32
