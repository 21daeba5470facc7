// The saving child of the Windows crash test (Win32CrashTest.cpp): saves list
// after list into pod.ini in the folder given, with the product's file
// layer, and before each save writes the number of the list it is about to
// save to its standard output, unbuffered, so that the parent knows which two
// lists pod.ini may hold when it kills this process.
//
// Usage: save_forever FOLDER FIRST

#include "CrashLists.h"
#include "mountlist/PodListFile.h"
#include "mountlist/Win32FileSystem.h"

#include <cstdlib>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 3 || !::SetCurrentDirectoryA(argv[1]))
        return 3;
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    mountlist::Win32FileSystem fs;
    for (long k = std::strtol(argv[2], nullptr, 10);; ++k) {
        const std::string line = std::to_string(k) + "\n";
        DWORD written = 0;
        if (!::WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) || written != line.size())
            return 4;
        mountlist::WritePodList(fs, "pod.ini", reliability::ListNumber(k));
    }
}
