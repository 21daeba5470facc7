#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace fixtures {
class TempFolder;
}

namespace reliability {

// A real file system of 256 KB that a test may fill, each platform's own way
// (PosixSmallDisk.cpp, Win32SmallDisk.cpp): on POSIX a tmpfs the test mounts
// itself, which needs root; on Windows the tmpfs scripts/test-windows mounts
// as root and names in TAMSEL_FULL_DISK_FOLDER, seen by Wine through its Z:
// drive. Where there is none, ready() is false and why() tells the reason.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ready() const { return !m_path.empty(); }
    const std::string& why() const { return m_why; }
    // An empty folder on the disk, removed with what it holds at the end.
    const std::filesystem::path& path() const { return m_path; }

    // Fills the disk with one file until a write is refused as a full disk,
    // then frees `keep` bytes, so that a small file still fits and a large
    // one does not. A refusal for another reason is a test failure.
    void fillUpTo(const std::filesystem::path& filler, std::uint64_t keep);

private:
    std::unique_ptr<fixtures::TempFolder> m_mountPoint; // POSIX only
    bool m_mounted = false;
    std::filesystem::path m_path;
    std::string m_why;
};

} // namespace reliability
