#include "SmallDisk.h"

#include "fixtures/Fixtures.h"

#include <cstdlib>
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace reliability {

SmallDisk::SmallDisk()
{
    const char* folder = std::getenv("TAMSEL_FULL_DISK_FOLDER");
    if (!folder || !*folder) {
        m_why = "TAMSEL_FULL_DISK_FOLDER is not set (scripts/test-windows sets it when it may mount a tmpfs)";
        return;
    }
    const std::filesystem::path disk = folder;
    if (!std::filesystem::is_directory(disk)) {
        m_why = std::string(folder) + " is not a folder";
        return;
    }
    // What an earlier run left, killed before it could clean up.
    std::error_code ec;
    std::filesystem::remove_all(disk / "test", ec);
    std::filesystem::create_directory(disk / "test");
    m_path = disk / "test";
}

SmallDisk::~SmallDisk()
{
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

void SmallDisk::fillUpTo(const std::filesystem::path& filler, std::uint64_t keep)
{
    const HANDLE file = ::CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string block(4096, 'f');
    std::uint64_t written = 0;
    for (;;) {
        DWORD n = 0;
        if (!::WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &n, nullptr) || n == 0) {
            const DWORD error = ::GetLastError();
            EXPECT_TRUE(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) << "error " << error;
            break;
        }
        written += n;
    }
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(written > keep ? written - keep : 0);
    EXPECT_TRUE(::SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(::SetEndOfFile(file));
    ::CloseHandle(file);
}

} // namespace reliability
