// Another program that holds a file open while a test saves:
// hold_file PATH ACCESS SHARE, the access and the share mode as the numbers
// CreateFile takes. Says "held" once the file is open (or "error N"), then
// waits to be ended.

#include "tests/reliability/ChildProcess.h"

#include <cstdlib>
#include <string>

#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const DWORD access = std::strtoul(argv[2], nullptr, 0);
    const DWORD share = std::strtoul(argv[3], nullptr, 0);
    const HANDLE file = ::CreateFileA(argv[1], access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reliability::ChildProcess::tellParent("error " + std::to_string(::GetLastError()) + "\n");
        return 1;
    }
    reliability::ChildProcess::tellParent("held\n");
    ::Sleep(INFINITE);
    return 0;
}
