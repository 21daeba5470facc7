#include "PosixFileSystem.h"

#include "FaultInjection.h"
#include "IoError.h"

#include <cerrno>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mountlist {

// How errno values become IoError codes. The codes whose messages the user
// knows are kept for the errors they describe; every other errno e becomes
// 1000 + e, which collides with none of them and still tells a support
// request exactly what went wrong ("I/O error 1005" is EIO).
//
//   ENOENT                  2  "File not found"
//   ENOTDIR, ENAMETOOLONG   3  "Invalid filename"
//   EMFILE, ENFILE          4  "Too many open files"
//   EACCES, EPERM, EROFS    5  "File access denied"
//   EBUSY, ETXTBSY         32  "I/O error 32" (in use by another program)
//   ENOSPC, EDQUOT        101  "Disk full"
//   anything else    1000 + e  "I/O error 1000+e"
int CodeForErrno(int error)
{
    switch (error) {
    case ENOENT:
        return IoCode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return IoCode::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return IoCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return IoCode::AccessDenied;
    case EBUSY:
    case ETXTBSY:
        return IoCode::SharingViolation;
    case ENOSPC:
    case EDQUOT:
        return IoCode::DiskFull;
    default:
        return 1000 + error;
    }
}

namespace {

[[noreturn]] void fail(int error)
{
    throw IoError(CodeForErrno(error));
}

// Every system call of the layer goes through these wrappers, so that the
// fault-injection hook sees each one and EINTR is retried in one place.
bool injected(faults::Op op)
{
    if (int error = faults::check(op)) {
        errno = error;
        return true;
    }
    return false;
}

int sysOpen(const char* path, int flags, mode_t mode = 0)
{
    if (injected(faults::Op::Open))
        return -1;
    int fd;
    do
        fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t sysPread(int fd, void* buffer, size_t size, off_t offset)
{
    if (injected(faults::Op::Read))
        return -1;
    ssize_t n;
    do
        n = ::pread(fd, buffer, size, offset);
    while (n < 0 && errno == EINTR);
    return n;
}

ssize_t sysRead(int fd, void* buffer, size_t size)
{
    if (injected(faults::Op::Read))
        return -1;
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

ssize_t sysWrite(int fd, const void* buffer, size_t size)
{
    if (injected(faults::Op::Write))
        return -1;
    ssize_t n;
    do
        n = ::write(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

int sysFsync(int fd, faults::Op op)
{
    if (injected(op))
        return -1;
    int r;
    do
        r = ::fsync(fd);
    while (r < 0 && errno == EINTR);
    return r;
}

// close() is not retried on EINTR: on Linux the descriptor is gone either way.
int sysClose(int fd)
{
    if (injected(faults::Op::Close)) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return ::close(fd);
}

int sysRename(const char* from, const char* to)
{
    if (injected(faults::Op::Rename))
        return -1;
    return ::rename(from, to);
}

int sysStat(const char* path, struct stat* st)
{
    if (injected(faults::Op::Stat))
        return -1;
    return ::stat(path, st);
}

int sysLstat(const char* path, struct stat* st)
{
    if (injected(faults::Op::Stat))
        return -1;
    return ::lstat(path, st);
}

int sysAccess(const char* path, int mode)
{
    if (injected(faults::Op::Stat))
        return -1;
    return ::access(path, mode);
}

int sysUnlink(const char* path)
{
    if (injected(faults::Op::Unlink))
        return -1;
    return ::unlink(path);
}

int sysFchmod(int fd, mode_t mode)
{
    if (injected(faults::Op::Chmod))
        return -1;
    return ::fchmod(fd, mode);
}

EntryKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    return EntryKind::Other;
}

class PosixInputFile final : public InputFile {
public:
    PosixInputFile(int fd, std::uint64_t size)
        : m_fd(fd)
        , m_size(size)
    {
    }

    ~PosixInputFile() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    std::uint64_t size() const override { return m_size; }

    void readAt(std::uint64_t offset, std::span<unsigned char> buffer) override
    {
        std::size_t done = 0;
        while (done < buffer.size()) {
            if (offset + done > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
                throw IoError(IoCode::ReadBeyondEnd);
            ssize_t n = sysPread(m_fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
            if (n < 0)
                fail(errno);
            if (n == 0)
                throw IoError(IoCode::ReadBeyondEnd);
            done += static_cast<std::size_t>(n);
        }
    }

    std::size_t read(std::span<char> buffer) override
    {
        ssize_t n = sysRead(m_fd, buffer.data(), buffer.size());
        if (n < 0)
            fail(errno);
        return static_cast<std::size_t>(n);
    }

    void close() override
    {
        if (m_fd < 0)
            return;
        int fd = m_fd;
        m_fd = -1;
        if (sysClose(fd) != 0)
            fail(errno);
    }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// Closes a descriptor on every path out of a function unless released.
class FdGuard {
public:
    explicit FdGuard(int fd)
        : m_fd(fd)
    {
    }
    ~FdGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

std::string parentFolder(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save must replace: the path itself, or, when it is a symbolic
// link, the file at the end of the chain, so that the link survives.
std::string replacementTarget(const std::string& path)
{
    struct stat st;
    if (sysLstat(path.c_str(), &st) != 0) {
        // Only a missing file is certainly no link; guessing on any other
        // failure could replace a link with a plain file.
        if (errno == ENOENT)
            return path;
        fail(errno);
    }
    if (!S_ISLNK(st.st_mode))
        return path;
    std::error_code ec;
    auto target = std::filesystem::canonical(path, ec);
    if (ec)
        throw IoError(CodeForErrno(ec.value()));
    return target.string();
}

} // namespace

std::vector<FolderEntry> PosixFileSystem::listFolder(const std::string& path)
{
    if (injected(faults::Op::ListFolder))
        fail(errno);
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        fail(errno);
    std::vector<FolderEntry> entries;
    const int dirFd = ::dirfd(dir);
    for (;;) {
        errno = 0;
        dirent* d = ::readdir(dir);
        if (!d) {
            int error = errno;
            ::closedir(dir);
            if (error != 0)
                fail(error);
            break;
        }
        std::string_view name = d->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry entry;
        entry.name.assign(name);
        entry.hidden = name.front() == '.';
        switch (d->d_type) {
        case DT_REG:
            entry.kind = EntryKind::RegularFile;
            break;
        case DT_DIR:
            entry.kind = EntryKind::Folder;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            // A link counts as what it points to; only these need a stat.
            struct stat st;
            entry.kind = ::fstatat(dirFd, d->d_name, &st, 0) == 0 ? kindOfMode(st.st_mode) : EntryKind::Other;
            break;
        }
        default:
            entry.kind = EntryKind::Other;
            break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

EntryKind PosixFileSystem::kindOf(const std::string& path)
{
    struct stat st;
    if (sysStat(path.c_str(), &st) != 0)
        return EntryKind::Missing;
    return kindOfMode(st.st_mode);
}

std::unique_ptr<InputFile> PosixFileSystem::openForReading(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO swapped in since the folder was listed from
    // blocking the open; it has no effect on the regular files we go on with.
    int fd = sysOpen(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        fail(errno);
    FdGuard guard(fd);
    struct stat st;
    if (injected(faults::Op::Stat) || ::fstat(fd, &st) != 0)
        fail(errno);
    if (!S_ISREG(st.st_mode))
        throw IoError(IoCode::AccessDenied);
    return std::make_unique<PosixInputFile>(guard.release(), static_cast<std::uint64_t>(st.st_size));
}

// The save writes the new content to a temporary file beside the target,
// forces it to disk, and renames it over the target, so that pod.ini is at
// every moment either the old list or the new one. The temporary file has a
// fixed name: a save killed half-way leaves at most that one file behind,
// and the next save replaces it.
void PosixFileSystem::replaceFile(const std::string& path, std::string_view content)
{
    const std::string target = replacementTarget(path);

    struct stat old;
    bool existed = sysStat(target.c_str(), &old) == 0;
    if (!existed && errno != ENOENT)
        fail(errno);
    if (existed) {
        if (!S_ISREG(old.st_mode))
            throw IoError(IoCode::AccessDenied);
        // A file without any write bit is read-only for everyone, root
        // included, as a read-only file is on Windows.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            throw IoError(IoCode::AccessDenied);
        if (sysAccess(target.c_str(), W_OK) != 0)
            fail(errno);
    }

    const std::string folder = parentFolder(target);
    // Opened before anything is written, so that the only step that can fail
    // after the rename is the folder sync itself.
    int dirFd = sysOpen(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        fail(errno);
    FdGuard dirGuard(dirFd);
    const std::string temp = (folder == "." && target.find('/') == std::string::npos ? std::string() : folder + "/")
        + "." + baseName(target) + ".tamsel-save";

    if (sysUnlink(temp.c_str()) != 0 && errno != ENOENT)
        fail(errno);
    const mode_t mode = existed ? (old.st_mode & 07777) : 0666;
    int fd = sysOpen(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        fail(errno);

    // The clean-up is not routed through the hook: it is the one step whose
    // failure leaves a stray temporary file, which the next save replaces.
    auto abandon = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        fail(error);
    };

    // open() filtered the mode through the umask; the old file's bits win.
    if (existed && sysFchmod(fd, mode) != 0)
        abandon(errno);

    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = sysWrite(fd, content.data() + done, content.size() - done);
        if (n < 0)
            abandon(errno);
        if (n == 0)
            abandon(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    if (sysFsync(fd, faults::Op::Sync) != 0)
        abandon(errno);
    int closing = fd;
    fd = -1;
    if (sysClose(closing) != 0)
        abandon(errno);
    if (sysRename(temp.c_str(), target.c_str()) != 0)
        abandon(errno);

    // The rename is only durable once the folder is synced. If that fails the
    // new list is already in place and cannot be taken back atomically, so
    // the failure is reported and the user may save again. File systems that
    // cannot sync a folder at all (EINVAL) give no durability to lose.
    if (sysFsync(dirFd, faults::Op::SyncFolder) != 0 && errno != EINVAL)
        fail(errno);
}

} // namespace mountlist
