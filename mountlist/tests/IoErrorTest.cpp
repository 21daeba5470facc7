/*
 * Checks the text an IoError gives for its code: fixed wording for the codes that have one, and
 * "I/O error" with the number for others, such as 32, 0 and 1005.
 */
#include "mountlist/IoError.h"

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
        // what() returns a pointer, so the characters are compared here, not the addresses.
        EXPECT_STREQ(error.what(), c.message) << "code " << c.code;
    }
}

} // namespace
} // namespace mountlist
