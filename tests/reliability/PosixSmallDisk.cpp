/*
 * Mounts a 256 KiB tmpfs on a temporary folder, so that a test can really run out of disk space.
 * Without root, or when the mount fails, m_why gets the reason and m_path is not assigned.
 */
#include "SmallDisk.h"

#include "fixtures/Fixtures.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace reliability {

SmallDisk::SmallDisk()
{
    if (::geteuid() != 0) {
        m_why = "not running as root";
        return;
    }
    m_mountPoint = std::make_unique<fixtures::TempFolder>();
    const auto& at = m_mountPoint->path();
    if (::mount("tamsel-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0) {
        m_why = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
    m_path = at;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(m_mountPoint->path().c_str(), MNT_DETACH);
}

void SmallDisk::fillUpTo(const std::filesystem::path& filler, std::uint64_t keep)
{
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    off_t written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0) {
            EXPECT_EQ(errno, ENOSPC);
            break;
        }
        written += n;
    }
    // Cutting the tail off gives the space back: with 204800 bytes written and a keep of 8192, the
    // filler shrinks to 196608. A keep as large as the filler empties it.
    EXPECT_EQ(::ftruncate(fd, written > static_cast<off_t>(keep) ? written - static_cast<off_t>(keep) : 0), 0);
    ::close(fd);
}

} // namespace reliability
