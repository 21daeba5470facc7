// The process the crash test kills. It saves list after list into pod.ini in
// the folder it is given, with the product's file layer, and before each save
// writes the number of the list it is about to save to standard output, so
// that the parent knows which two lists pod.ini may hold when the kill lands.
//
//   save_child FOLDER FIRST

#include "CrashLists.h"
#include "mountlist/PodListFile.h"
#include "mountlist/PosixFileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_child FOLDER FIRST\n");
        return 2;
    }
    if (::chdir(argv[1]) != 0)
        return 3;
    mountlist::PosixFileSystem fs;
    for (long k = std::atol(argv[2]);; ++k) {
        const std::string line = std::to_string(k) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 4;
        mountlist::WritePodList(fs, "pod.ini", ListNumber(k));
    }
}
