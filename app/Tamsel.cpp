#include "Tamsel.h"

#include "Pod.h"
#include "pod2.h"

#include "mountlist/NativeFileSystem.h"
#include "ui/Application.h"

void CreateTamselWindows(ui::Application& application, mountlist::FileSystem& fileSystem)
{
    application.setTitle(ApplicationTitle);
    application.createForm<TForm1>(fileSystem);
    application.createForm<TForm2>();
}

int RunTamsel(const char* programName)
{
    const auto fileSystem = mountlist::MakeNativeFileSystem();
    ui::Application application(programName);
    CreateTamselWindows(application, *fileSystem);
    application.run();
    return 0;
}
