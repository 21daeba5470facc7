#include "Tamsel.h"

// Tamsel2: takes no command line; the game folder is the current folder. The
// program's own name is all that goes on. Tamsel2.exe as well: MinGW's start-up
// calls main for a program of the GUI subsystem too.
int main(int, char** argv)
{
    return runTamsel(argv[0]);
}
