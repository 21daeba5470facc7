// One save of pod.ini in the current folder by the file layer Tamsel2.exe
// saves with, for a script that reads on the Unix side what it left
// (wine-keeps-unix-mode): save_once. Prints the way the save took, "new file"
// or "in place", or "error N" and ends with 1.

#include "mountlist/IoError.h"
#include "mountlist/NativeFileSystem.h"
#include "mountlist/ReplaceContent.h"

#include <cstdio>

int main()
{
    const auto fs = mountlist::makeNativeFileSystem();
    try {
        const auto way = mountlist::replaceContent(*fs, "pod.ini", "1\r\na.pod\r\n");
        std::puts(way == mountlist::ReplaceMethod::NewFile ? "new file" : "in place");
        return 0;
    } catch (const mountlist::IoError& error) {
        std::printf("error %d\n", error.code());
        return 1;
    }
}
