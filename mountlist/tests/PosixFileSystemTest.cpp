// The codes the POSIX file layer reports, each provoked for real: the user
// reads the message of that code, so an errno that reaches the wrong one
// tells the player something false ("File not found" for a refusal).

#include "IoErrorCode.h"
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/PosixFileSystem.h"
#include "mountlist/testing/SystemHandles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::TempFolder;
using testing::IoErrorCode;

// Runs body in a child process, so that what it changes (its limits, its
// mounts) goes with it, and returns what body returned (0 to 255), or -1
// when the child did not end normally.
int inChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int result = 255;
        try {
            result = body();
        } catch (...) {
        }
        ::_exit(result & 0xFF);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The code of what call throws, as a child can return it: its exit status
// holds 0 to 255, so every larger code reads 255 (and fails as itself would).
template <class Call>
int codeFromChild(Call&& call)
{
    const int code = IoErrorCode(std::forward<Call>(call));
    return code < 255 ? code : 255;
}

bool writeSmallFile(const char* path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// Gives the calling process mounts of its own, so that a mount made now is
// seen by nobody else and goes when the process ends: as root directly,
// otherwise in a user namespace of its own where the kernel allows one.
bool ownMounts()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const unsigned uid = ::geteuid();
        const unsigned gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeSmallFile("/proc/self/setgroups", "deny")
            || !writeSmallFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !writeSmallFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    // A shared root would carry the mount back to everyone.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A copy of sleep(1), running for as long as the object lives.
class RunningProgram {
public:
    explicit RunningProgram(const std::filesystem::path& path)
    {
        std::filesystem::copy_file("/bin/sleep", path);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execl(path.c_str(), "sleep", "60", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Until the exec is done, the file is only a file: the test waits for
        // it, half a minute at most, and a program that never ran fails.
        const std::string exe = "/proc/" + std::to_string(m_pid) + "/exe";
        for (int i = 0;; ++i) {
            std::error_code ec;
            if (std::filesystem::read_symlink(exe, ec) == path)
                break;
            if (i == 3000) {
                ADD_FAILURE() << "the copy of sleep did not start within half a minute";
                break;
            }
            ::usleep(10000);
        }
    }
    ~RunningProgram()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

private:
    pid_t m_pid = -1;
};

// The errors a test can make happen on any Linux machine, as root or not.
TEST(PosixFileSystem, ReportsEachErrorWithTheCodeOfItsMessage)
{
    TempFolder folder;
    folder.write("file", "x");
    folder.write("sealed", "x");
    folder.write("folder/inside", "x");
    std::filesystem::create_directory(folder.path() / "empty");
    std::filesystem::create_symlink("loop", folder.path() / "loop");
    ASSERT_EQ(::chmod((folder.path() / "sealed").c_str(), 0), 0);
    fixtures::giveToPlayer(folder.path());
    CurrentFolder inside(folder.path());
    PosixFileSystem fs;
    // A program that runs may not be written, not even by its owner.
    RunningProgram program(folder.path() / "program");

    const struct {
        const char* error;
        std::function<int()> provoke;
        int code;
    } cases[] = {
        {"ENOENT", [&] { return IoErrorCode([&] { fs.openForReading("missing", Sharing::Everyone); }); },
            IoCode::FileNotFound},
        {"ENOTDIR", [&] { return IoErrorCode([&] { fs.openForReading("file/x", Sharing::Everyone); }); },
            IoCode::InvalidFilename},
        {"ENAMETOOLONG",
            [&] { return IoErrorCode([&] { fs.openForReading(std::string(300, 'n'), Sharing::Everyone); }); },
            IoCode::InvalidFilename},
        {"EMFILE",
            [&] {
                return inChild([&] {
                    rlimit limit {};
                    ::getrlimit(RLIMIT_NOFILE, &limit);
                    limit.rlim_cur = 0;
                    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                        return 254;
                    return codeFromChild([&] { fs.openForReading("file", Sharing::Everyone); });
                });
            },
            IoCode::TooManyOpenFiles},
        // Root reads a file of mode 000 anyway: the player does not.
        {"EACCES",
            [&] { return fixtures::runAsPlayer([&] { return codeFromChild([&] { fs.openForReading("sealed", Sharing::Everyone); }); }); },
            IoCode::AccessDenied},
        // Giving a file to root is refused to everyone else.
        {"EPERM",
            [&] {
                return fixtures::runAsPlayer([&] {
                    auto file = fs.createNew("given");
                    return codeFromChild([&] { file->takeAttributesOf("file"); });
                });
            },
            IoCode::AccessDenied},
        {"EBUSY", [&] { return IoErrorCode([&] { fs.renameOver(".", "moved"); }); }, IoCode::SharingViolation},
        {"ETXTBSY", [&] { return IoErrorCode([&] { fs.openForOverwrite("program")->close(); }); },
            IoCode::SharingViolation},
        // Errors without a message of their own keep their errno.
        {"EEXIST", [&] { return IoErrorCode([&] { fs.createNew("file"); }); }, 1000 + EEXIST},
        {"EISDIR", [&] { return IoErrorCode([&] { fs.openForOverwrite("empty"); }); }, 1000 + EISDIR},
        {"ELOOP", [&] { return IoErrorCode([&] { fs.openForReading("loop", Sharing::Everyone); }); }, 1000 + ELOOP},
        {"ENOTEMPTY", [&] { return IoErrorCode([&] { fs.renameOver("empty", "folder"); }); }, 1000 + ENOTEMPTY},
    };
    for (const auto& c : cases) {
        const testing::SystemHandles held;
        EXPECT_EQ(c.provoke(), c.code) << c.error;
        EXPECT_EQ(held.changed(), "") << c.error << ": the failed operation left a descriptor open";
    }
    EXPECT_EQ(IoError(1000 + EEXIST).message(), "I/O error " + std::to_string(1000 + EEXIST));
    EXPECT_TRUE(folder.exists("file") && folder.exists("empty")) << "a refused operation changed the folder";
}

// A read-only file system, mounted where only this test's child sees it.
TEST(PosixFileSystem, ReadOnlyFileSystemIsAccessDenied)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "readonly");
    const std::string mountPoint = (folder.path() / "readonly").string();
    const int code = inChild([&] {
        if (!ownMounts() || ::mount("tamsel-test", mountPoint.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0)
            return 254;
        PosixFileSystem fs;
        return codeFromChild([&] { fs.createNew(mountPoint + "/pod.ini"); });
    });
    if (code == 254)
        GTEST_SKIP() << "this kernel lets the test mount nothing, neither as root nor in a user namespace";
    EXPECT_EQ(code, IoCode::AccessDenied) << "EROFS";
    EXPECT_TRUE(folder.entries() == std::vector<std::string> {"readonly"});
}

// What no test can make happen without harm to the machine or setting it up
// beforehand, checked on the mapping alone: ENFILE is the whole system's
// table of open files, full for every process; EDQUOT needs a file system
// with quotas switched on. (ENOSPC, a full disk, is a real one in the
// reliability tests.)
TEST(PosixFileSystem, ErrorsThatCannotBeProvokedHere)
{
    EXPECT_EQ(codeForErrno(ENFILE), IoCode::TooManyOpenFiles);
    EXPECT_EQ(codeForErrno(EDQUOT), IoCode::DiskFull);
}

} // namespace
} // namespace mountlist
