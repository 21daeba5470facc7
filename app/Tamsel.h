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

// Steps 2 to 4 on an initialised application: the title, the main window (shown
// and activated inside its creation, so the first load or the missing-file stop
// runs here), then the information window, hidden. The file system must outlive
// the windows.
void CreateTamselWindows(ui::Application& application, mountlist::FileSystem& fileSystem);

// The whole sequence: initialise, create the windows, run the event loop until a
// termination request. The exit code is 0 in every case.
int RunTamsel(const char* programName);
