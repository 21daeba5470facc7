// The saving child of the crash test as a program of its own, for Windows,
// which cannot fork: save_forever FOLDER FIRST WAY (see SaveForever.h).

#include "SaveForever.h"

int main(int argc, char** argv)
{
    return reliability::saveForever({argv + 1, argv + argc});
}
