#include "mountlist/IoError.h"
#include "mountlist/PosixFileSystem.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace mountlist {
namespace {

TEST(IoError, MessagesByCode)
{
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {0, "I/O error 0"},
        {1005, "I/O error 1005"},
    };
    for (const auto& c : cases) {
        IoError error(c.code);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message) << "code " << c.code;
        EXPECT_STREQ(error.what(), c.message) << "code " << c.code;
    }
}

TEST(IoError, ErrnoMapsToCodesWhoseMessagesFit)
{
    const struct {
        int error;
        int code;
    } cases[] = {
        {ENOENT, 2},
        {ENOTDIR, 3},
        {ENAMETOOLONG, 3},
        {EMFILE, 4},
        {ENFILE, 4},
        {EACCES, 5},
        {EPERM, 5},
        {EROFS, 5},
        {EBUSY, 32},
        {ETXTBSY, 32},
        {ENOSPC, 101},
        {EDQUOT, 101},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeForErrno(c.error), c.code) << "errno " << c.error;
}

TEST(IoError, OtherErrnoValuesCollideWithNoKnownCode)
{
    const int known[] = {2, 3, 4, 5, 32, 100, 101, 106};
    for (int error : {EIO, EINVAL, ELOOP, EISDIR, EEXIST, EXDEV, EFBIG}) {
        const int code = CodeForErrno(error);
        for (int k : known)
            EXPECT_NE(code, k) << "errno " << error;
        EXPECT_EQ(IoError(code).message(), "I/O error " + std::to_string(code));
    }
}

} // namespace
} // namespace mountlist
