#pragma once

// The start-up sequence, in one place: the order of its steps matters.

namespace mountlist {
class FileSystem;
}
namespace ui {
class Application;
}

// The application title: the taskbar's text and the caption of every error box.
inline constexpr const char* ApplicationTitle = "Tamsel Manager";

// What start-up does between initialising the application and running its
// event loop: the title, the main window (shown and activated inside its
// creation, so the first load or the missing-file stop runs here), then the
// information window, hidden. The file system must outlive the windows.
void createTamselWindows(ui::Application& application, mountlist::FileSystem& fileSystem);

// The whole start-up, in this order: initialise the application, create the
// windows (above), run the event loop until a termination request. The exit
// code is 0 in every case.
int runTamsel(const char* programName);
