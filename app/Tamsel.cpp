#include "Tamsel.h"

#include "Pod.h"
#include "pod2.h"

#include "ui/Application.h"

void CreateTamselWindows(ui::Application& application)
{
    application.setTitle(QString::fromLatin1(ApplicationTitle));
    application.createForm<TForm1>();
    application.createForm<TForm2>();
}

int RunTamsel(int& argc, char** argv)
{
    ui::Application application(argc, argv);
    CreateTamselWindows(application);
    application.run();
    return 0;
}
