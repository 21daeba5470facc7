/*
 * Checks the reading and writing of a pod list, a count line followed by one name per line. Tables
 * fix how the count line converts and which names come out of given bytes, each byte string
 * passing through a real file in a temporary folder. The formatter is held to exact bytes and then
 * fed back through the same reader, so both sides must agree on count and names.
 */
#include "IoErrorCode.h"
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/PodListFile.h"

#include <climits>
#include <gtest/gtest.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::TempFolder;

// Conversion wraps at 32 bits, so "2147483649 " yields 2147483649 - 4294967296 = -2147483647. A
// tenth digit that is not taken is dropped without an error: 4294967295 stops at 429496729.
TEST(convertCount, Table)
{
    const struct {
        std::string line;
        std::int32_t count;
    } cases[] = {
        // Plain decimal, leading blanks.
        {"12", 12},
        {"   12", 12},
        {"0", 0},
        {"007", 7},
        // Taking stops at the first byte that is not a digit.
        {"12 ", 12},
        {"12abc", 12},
        {"12 pods", 12},
        {"3\nfoo", 3},
        // Nothing numeric.
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"\t12", 0}, // only byte 32 is skipped
        // Signs: a "-" counts only when the digits run to the end.
        {"-3", -3},
        {"  -3", -3},
        {"-3 ", 3},
        {"-3x", 3},
        {"+5", 5},
        {"-", 0},
        {"+", 0},
        {"- 3", 0},
        {"-$1A", 0}, // after a sign only decimal digits
        // Hexadecimal starts.
        {"$1A", 26},
        {"0x1a", 26},
        {"0X1A", 26},
        {"x10", 16},
        {"X10", 16},
        {"$", 0},
        {"0x", 0},
        {"$1g", 1},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},
        {"$123456789", 0x12345678}, // the ninth digit is not taken
        // The tenth decimal digit is taken only while the value is small.
        {"9999999999", 999999999},
        {"2147483647", 2147483647},
        {"2147483648", INT_MIN},
        {"4294967295", 429496729},
        {"-2147483648", INT_MIN},
        {"2147483649 ", -2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertCount(c.line), c.count) << "line \"" << c.line << "\"";
}

struct ReadCase {
    const char* label;
    std::string bytes;
    // What the first line converts to, not how many names were read: a count of 10 over two lines
    // stays 10.
    std::int32_t count;
    std::vector<std::string> names;
};

// Goes through the file system by relative name, so the current folder has to be the temporary one
// while reading. The locals are destroyed in reverse order, so inside ends before the folder it
// points to.
PodListContents readBytes(const std::string& bytes)
{
    TempFolder folder;
    folder.write("pod.ini", bytes);
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    return readPodList(fs, "pod.ini");
}

TEST(readPodList, Table)
{
    const std::string bigName(200000, 'n');
    // The count is a number of passes, and each pass takes one line whether or not it yields a
    // name: with 3 passes over a.pod, an empty line, b.pod and c.pod, the last is not reached. CR
    // ends a line and an LF right after it goes with it; LF alone ends nothing, so an LF-only file
    // is one long count line with no names. The Ctrl-Z literal is split before "b.pod" because the
    // hex escape would otherwise swallow the b.
    const ReadCase cases[] = {
        {"empty file", "", 0, {}},
        {"count only", "2", 2, {}},
        {"two names", "2\r\na.pod\r\nb.pod\r\n", 2, {"a.pod", "b.pod"}},
        {"no line end after the last name", "2\r\na.pod\r\nb.pod", 2, {"a.pod", "b.pod"}},
        {"count larger than the lines", "10\r\na.pod\r\nb.pod\r\n", 10, {"a.pod", "b.pod"}},
        {"count smaller than the lines", "1\r\na.pod\r\nb.pod\r\nc.pod\r\n", 1, {"a.pod"}},
        {"an empty line uses up a pass", "3\r\na.pod\r\n\r\nb.pod\r\nc.pod\r\n", 3, {"a.pod", "b.pod"}},
        {"negative count reads nothing", "-1\r\na.pod\r\n", -1, {}},
        {"count 0 reads nothing", "0\r\na.pod\r\n", 0, {}},
        {"largest count runs no pass", "2147483647\r\na.pod\r\n", 2147483647, {}},
        {"overflowing count is negative", "2147483648\r\na.pod\r\n", INT_MIN, {}},
        {"trailing blank kept", "1\r\na.pod \r\n", 1, {"a.pod "}},
        {"lines ended by CR alone", "2\ra.pod\rb.pod\r", 2, {"a.pod", "b.pod"}},
        {"lines ended by LF alone", "2\na.pod\nb.pod\n", 2, {}},
        {"LF inside a CR-ended line is kept", "1\ra\nb.pod\r", 1, {"a\nb.pod"}},
        {"CR CR LF ends one line, then an empty one", "2\r\na.pod\r\r\nb.pod\r\n", 2, {"a.pod"}},
        {"Ctrl-Z ends the data", "2\r\na.pod\r\n\x1a" "b.pod\r\n", 2, {"a.pod"}},
        {"Ctrl-Z right after the count", "2\x1a\r\na.pod\r\n", 2, {}},
        {"Ctrl-Z inside a name", "2\r\na.p\x1aod\r\nb.pod\r\n", 2, {"a.p"}},
        {"bytes kept as they are", "1\r\n\xe9t\xe9.POD\r\n", 1, {"\xe9t\xe9.POD"}},
        {"blank count line", "   \r\na.pod\r\n", 0, {}},
        {"non-numeric count", "pods\r\na.pod\r\nb.pod\r\n", 0, {}},
        {"a line longer than any buffer", "1\r\n" + bigName + "\r\n", 1, {bigName}},
        {"a count line longer than any buffer", std::string(100000, ' ') + "2\r\na\r\nb\r\n", 2, {"a", "b"}},
    };
    for (const auto& c : cases) {
        auto contents = readBytes(c.bytes);
        EXPECT_EQ(contents.Count, c.count) << c.label;
        EXPECT_EQ(contents.Names, c.names) << c.label;
    }
}

TEST(readPodList, EveryPrefixOfAFileReadsWithoutError)
{
    const std::string full = "3\r\na.pod\r\nbb.pod\r\nccc.pod\r\n";
    // The cuts include the empty file, the whole file and places between a CR and its LF, such as
    // n = 9 after "a.pod\r". An exception from any of them fails the test.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        auto contents = readBytes(full.substr(0, n));
        EXPECT_LE(contents.Names.size(), 3u) << "prefix " << n;
        for (const auto& name : contents.Names)
            EXPECT_FALSE(name.empty()) << "prefix " << n;
    }
}

TEST(readPodList, UnopenableFilesAreErrors)
{
    TempFolder folder;
    // The name exists, so only its being a directory can cause the refusal.
    std::filesystem::create_directory(folder.path() / "folder.ini");
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"missing.ini", 2},
        {"folder.ini", 5}, // refused, never opened as a file
    };
    for (const auto& c : cases)
        EXPECT_EQ(testing::IoErrorCode([&] { readPodList(fs, c.name); }), c.code) << c.name;
}

// The count line is written even for an empty list, and the last name gets its CR LF too. Case,
// blanks and high bytes pass through unchanged.
TEST(formatPodList, ExactBytes)
{
    EXPECT_EQ(formatPodList({}), "0\r\n");
    EXPECT_EQ(formatPodList({"a.pod", "b.pod"}), "2\r\na.pod\r\nb.pod\r\n");
    EXPECT_EQ(formatPodList({"A.POD", "x y.pod ", "\xe9.pod"}), "3\r\nA.POD\r\nx y.pod \r\n\xe9.pod\r\n");
}

TEST(formatPodList, RoundTripsThroughTheReader)
{
    // Names added here must not be empty or contain CR or Ctrl-Z, since the reader would skip,
    // split or cut them; LF survives. Repeated names must all come back, in order.
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"a.pod"},
        {"a.pod", "b.pod", "a.pod"},
        {"with\nlinefeed.pod", " lead.pod", "trail.pod ", "\x01\x7f\xff.pod"},
        std::vector<std::string>(1000, "many.pod"),
    };
    for (const auto& names : lists) {
        auto contents = readBytes(formatPodList(names));
        EXPECT_EQ(contents.Count, static_cast<std::int32_t>(names.size()));
        EXPECT_EQ(contents.Names, names);
    }
}

} // namespace
} // namespace mountlist
