#include "Tamsel.h"

#include "Pod.h"
#include "pod2.h"

#include "mountlist/NativeFileSystem.h"
#include "ui/Application.h"

void createTamselWindows(ui::Application& application, mountlist::FileSystem& fileSystem)
{
    application.setTitle(ApplicationTitle);
    application.createForm<TForm1>(fileSystem);
    application.createForm<TForm2>();
}

int runTamsel(const char* programName)
{
    const auto fileSystem = mountlist::makeNativeFileSystem();
    ui::Application application(programName);
    createTamselWindows(application, *fileSystem);
    application.run();
    return 0;
}
