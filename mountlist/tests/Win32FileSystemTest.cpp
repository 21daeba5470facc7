// The Windows file layer on a real disk (under Wine in CI): share modes,
// attributes, ANSI names and a real full disk. The core's own tests run on
// this layer too; these are what only Windows has.

#include "IoErrorCode.h"
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/Win32FileSystem.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace mountlist {
namespace {

TEST(Win32FileSystem, ErrorCodes)
{
    const struct {
        DWORD error;
        int code;
        const char* message;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, 2, "File not found"},
        {ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files"},
        {ERROR_ACCESS_DENIED, 5, "File access denied"},
        {ERROR_SHARING_VIOLATION, 32, "I/O error 32"},
        {ERROR_DISK_FULL, 101, "Disk full"},
        {ERROR_HANDLE_DISK_FULL, 101, "Disk full"},
        {ERROR_INVALID_NAME, 123, "I/O error 123"},
        {ERROR_LOCK_VIOLATION, 33, "I/O error 33"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeForWin32Error(c.error), c.code) << c.error;
        EXPECT_EQ(IoError(CodeForWin32Error(c.error)).message(), c.message) << c.error;
    }
}

} // namespace
} // namespace mountlist
