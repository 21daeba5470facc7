#include "Tamsel.h"

#include <windows.h>

// Tamsel2.exe: takes no command line; the game folder is the current folder.
// The program's name comes from the running executable itself.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return RunTamsel(nullptr);
}
