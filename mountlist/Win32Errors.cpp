#include "Win32Errors.h"

#include "IoError.h"

namespace mountlist {

// How GetLastError values become IoError codes. Windows' own codes are the
// ones the user's messages were written for, so they pass through unchanged;
// only a full disk, which Windows reports in two ways, becomes the file
// layer's own code.
//
//   ERROR_FILE_NOT_FOUND          2  "File not found"
//   ERROR_PATH_NOT_FOUND          3  "Invalid filename"
//   ERROR_TOO_MANY_OPEN_FILES     4  "Too many open files"
//   ERROR_ACCESS_DENIED           5  "File access denied"
//   ERROR_SHARING_VIOLATION      32  "I/O error 32" (held by another program)
//   ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
//                               101  "Disk full"
//   anything else n               n  "I/O error n"
//
// Besides these, a write that the disk takes short is 101 and a read that
// ends before the bytes asked for is 100, as in the POSIX layer.
int codeForWin32Error(unsigned long error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return IoCode::DiskFull;
    default:
        // Codes above INT_MAX do not come from GetLastError; they would read
        // as negative numbers but still name the failure.
        return static_cast<int>(error);
    }
}

void failWithWin32Error(DWORD error)
{
    throw IoError(codeForWin32Error(error));
}

void requireSuccess(Win32Status status)
{
    if (!status)
        failWithWin32Error(status.error);
}

} // namespace mountlist
