#include "Tamsel.h"

// Tamsel2: takes no command line; the game folder is the current folder.
int main(int argc, char** argv)
{
    return RunTamsel(argc, argv);
}
