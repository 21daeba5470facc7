#include "PosixFileSystem.h"

#include "IoError.h"
#include "NativeFileSystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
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
int codeForErrno(int error)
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
    throw IoError(codeForErrno(error));
}

// Every call of this file that a signal can interrupt goes through here, so
// that EINTR is retried in one place. close() is the exception: on Linux the
// descriptor is gone even when it reports EINTR, and a retry could close a
// descriptor another part of the program has just been given.
template <class Call>
auto retry(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result == decltype(result)(-1) && errno == EINTR);
    return result;
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Closes a descriptor on every path out of a function unless released.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor() { closeQuietly(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    int release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes and reports the failure; the descriptor is gone either way.
    void close()
    {
        const int fd = release();
        if (fd >= 0 && ::close(fd) != 0)
            fail(errno);
    }

private:
    int m_fd = -1;
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

EntryKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    return EntryKind::Other;
}

// What a folder entry is. A link counts as what it points to. The type the
// listing gives (not in POSIX itself, but on Linux, the BSDs and macOS) saves
// a stat for every other entry; where it is missing or unknown, the entry
// is looked up.
EntryKind kindOfEntry(int dirFd, const dirent& d)
{
#ifdef DT_UNKNOWN
    switch (d.d_type) {
    case DT_REG:
        return EntryKind::RegularFile;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
#endif
    struct stat st;
    return ::fstatat(dirFd, d.d_name, &st, 0) == 0 ? kindOfMode(st.st_mode) : EntryKind::Other;
}

class PosixInputFile final : public InputFile {
public:
    PosixInputFile(int fd, std::uint64_t size)
        : m_fd(fd)
        , m_size(size)
    {
    }

    std::uint64_t size() const override { return m_size; }

    void readAt(std::uint64_t offset, std::span<unsigned char> buffer) override
    {
        std::size_t done = 0;
        while (done < buffer.size()) {
            if (offset + done > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
                throw IoError(IoCode::ReadBeyondEnd);
            const ssize_t n = retry([&] {
                return ::pread(m_fd.get(), buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
            });
            if (n < 0)
                fail(errno);
            if (n == 0)
                throw IoError(IoCode::ReadBeyondEnd);
            done += static_cast<std::size_t>(n);
        }
    }

    std::size_t read(std::span<char> buffer) override
    {
        const ssize_t n = retry([&] { return ::read(m_fd.get(), buffer.data(), buffer.size()); });
        if (n < 0)
            fail(errno);
        return static_cast<std::size_t>(n);
    }

    void close() override { m_fd.close(); }

private:
    Descriptor m_fd;
    std::uint64_t m_size = 0;
};

class PosixOutputFile final : public OutputFile {
public:
    explicit PosixOutputFile(int fd)
        : m_fd(fd)
    {
    }

    void write(std::string_view bytes) override
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = retry([&] { return ::write(m_fd.get(), bytes.data() + done, bytes.size() - done); });
            if (n < 0)
                fail(errno);
            if (n == 0)
                throw IoError(IoCode::DiskFull);
            done += static_cast<std::size_t>(n);
        }
    }

    // Only Linux sets room aside without changing the file's size;
    // posix_fallocate would make the file that long at once, and a crash
    // before the cut would leave zero bytes behind the list. Elsewhere,
    // as where the file system cannot set room aside, nothing happens.
    void reserve(std::uint64_t size) override
    {
#ifdef FALLOC_FL_KEEP_SIZE
        if (size == 0 || size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            return;
        const int error = retry([&] { return ::fallocate(m_fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)); });
        if (error != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
            fail(errno);
#else
        (void)size;
#endif
    }

    void truncate(std::uint64_t size) override
    {
        if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            throw IoError(IoCode::InvalidFilename);
        if (retry([&] { return ::ftruncate(m_fd.get(), static_cast<off_t>(size)); }) != 0)
            fail(errno);
    }

    void sync() override
    {
        if (retry([&] { return ::fsync(m_fd.get()); }) != 0)
            fail(errno);
    }

    // The owner, group and permissions: what a file of a POSIX system is
    // given, and so all a new one must carry.
    void takeAttributesOf(const std::string& original) override
    {
        struct stat old;
        if (::stat(original.c_str(), &old) != 0)
            fail(errno);
        struct stat own;
        if (::fstat(m_fd.get(), &own) != 0)
            fail(errno);
        // Only a change needs the right to make it: a player saving their own
        // file never asks for one.
        if ((own.st_uid != old.st_uid || own.st_gid != old.st_gid)
            && retry([&] { return ::fchown(m_fd.get(), old.st_uid, old.st_gid); }) != 0)
            fail(errno);
        // After the owner: giving a file away clears its set-user-ID bits.
        if (retry([&] { return ::fchmod(m_fd.get(), old.st_mode & 07777); }) != 0)
            fail(errno);
    }

    void close() override { m_fd.close(); }

private:
    Descriptor m_fd;
};

class PosixFolderHandle final : public FolderHandle {
public:
    explicit PosixFolderHandle(int fd)
        : m_fd(fd)
    {
    }

    // File systems that cannot sync a folder at all (EINVAL) give no
    // durability to lose.
    void sync() override
    {
        if (retry([&] { return ::fsync(m_fd.get()); }) != 0 && errno != EINVAL)
            fail(errno);
    }

private:
    Descriptor m_fd;
};

} // namespace

FolderListing PosixFileSystem::listFolder(const std::string& path)
{
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
    if (!dir)
        return {{}, codeForErrno(errno)};
    FolderListing listing;
    auto& entries = listing.entries;
    const int dirFd = ::dirfd(dir.get());
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(dir.get());
        if (!d) {
            // Entries read before the failure are no listing either.
            if (errno != 0)
                return {{}, codeForErrno(errno)};
            break;
        }
        std::string_view name = d->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry entry;
        entry.name.assign(name);
        entry.hidden = name.front() == '.';
        entry.kind = kindOfEntry(dirFd, *d);
        entries.push_back(std::move(entry));
    }
    return listing;
}

EntryKind PosixFileSystem::kindOf(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return EntryKind::Missing;
    return kindOfMode(st.st_mode);
}

std::unique_ptr<InputFile> PosixFileSystem::openForReading(const std::string& path, Sharing)
{
    // O_NONBLOCK keeps a FIFO swapped in since the folder was listed from
    // blocking the open; it has no effect on the regular files we go on with.
    Descriptor fd(retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
    if (fd.get() < 0)
        fail(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        fail(errno);
    if (!S_ISREG(st.st_mode))
        throw IoError(IoCode::AccessDenied);
    return std::make_unique<PosixInputFile>(fd.release(), static_cast<std::uint64_t>(st.st_size));
}

std::string PosixFileSystem::finalPath(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        // Only a missing file is certainly no link; guessing on any other
        // failure could replace a link with a plain file.
        if (errno == ENOENT)
            return path;
        fail(errno);
    }
    if (!S_ISLNK(st.st_mode))
        return path;
    std::error_code ec;
    const auto target = std::filesystem::canonical(path, ec);
    if (ec)
        fail(ec.value());
    return target.string();
}

FileFacts PosixFileSystem::inspect(const std::string& path)
{
    FileFacts facts;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return facts;
        fail(errno);
    }
    facts.kind = kindOfMode(st.st_mode);
    facts.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        facts.writable = true;
    else if (errno != EACCES && errno != EPERM && errno != EROFS)
        fail(errno);
    // A rename is the same on every file, and the owner and permissions are
    // given by takeAttributesOf: only other names make a new file unfaithful.
    facts.replaceable = st.st_nlink <= 1;
    return facts;
}

std::unique_ptr<OutputFile> PosixFileSystem::createNew(const std::string& path)
{
    const int fd = retry([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666); });
    if (fd < 0)
        fail(errno);
    return std::make_unique<PosixOutputFile>(fd);
}

std::unique_ptr<OutputFile> PosixFileSystem::openForOverwrite(const std::string& path)
{
    Descriptor fd(retry([&] { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
    if (fd.get() < 0)
        fail(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        fail(errno);
    if (!S_ISREG(st.st_mode))
        throw IoError(IoCode::AccessDenied);
    return std::make_unique<PosixOutputFile>(fd.release());
}

void PosixFileSystem::renameOver(const std::string& from, const std::string& to)
{
    if (retry([&] { return ::rename(from.c_str(), to.c_str()); }) != 0)
        fail(errno);
}

void PosixFileSystem::remove(const std::string& path)
{
    if (retry([&] { return ::unlink(path.c_str()); }) != 0)
        fail(errno);
}

std::unique_ptr<FolderHandle> PosixFileSystem::openFolder(const std::string& path)
{
    const int fd = retry([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        fail(errno);
    return std::make_unique<PosixFolderHandle>(fd);
}

std::unique_ptr<FileSystem> makeNativeFileSystem()
{
    return std::make_unique<PosixFileSystem>();
}

} // namespace mountlist
