#include "Tamsel.h"

#include "Pod.h"
#include "pod2.h"

#include "ui/Application.h"

// The file layer of the platform built for.
#ifdef _WIN32
#include "mountlist/Win32FileSystem.h"
using PlatformFileSystem = mountlist::Win32FileSystem;
#else
#include "mountlist/PosixFileSystem.h"
using PlatformFileSystem = mountlist::PosixFileSystem;
#endif

void CreateTamselWindows(ui::Application& application, mountlist::FileSystem& fileSystem)
{
    application.setTitle(ApplicationTitle);
    application.createForm<TForm1>(fileSystem);
    application.createForm<TForm2>();
}

int RunTamsel(const char* programName)
{
    PlatformFileSystem fileSystem;
    ui::Application application(programName);
    CreateTamselWindows(application, fileSystem);
    application.run();
    return 0;
}
