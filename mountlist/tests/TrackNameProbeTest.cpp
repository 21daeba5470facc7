/*
 * Checks ProbeTrackName, which finds a track name in an archive by reading a record count, a text
 * position and a stretch of text. Most cases build an archive in memory and pass it to probeBytes,
 * which writes it to a temporary folder, probes it through a CountingFileSystem and checks the
 * recorded reads. An archive with unusable content gives an empty optional, while one that cannot
 * be opened throws an IoError.
 */
#include "IoErrorCode.h"
#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/TrackNameProbe.h"
#include "mountlist/testing/CountingFileSystem.h"
#include "mountlist/testing/SystemHandles.h"

#include <gtest/gtest.h>

namespace mountlist {
namespace {

using fixtures::CurrentFolder;
using fixtures::makeArchive;
using fixtures::TempFolder;
using testing::CountingFileSystem;

// Probes one archive made of these bytes, checking on the way the promises
// every probe keeps: at most 97 bytes read, every read inside the archive,
// the archive closed, and a result of 1 to 20 characters that starts with a
// blank.
std::optional<std::string> probeBytes(const std::string& bytes)
{
    TempFolder folder;
    folder.write("a.pod", bytes);
    CurrentFolder inside(folder.path());
    CountingFileSystem fs;
    const testing::SystemHandles held;
    auto result = ProbeTrackName(fs, "a.pod");
    EXPECT_EQ(held.changed(), "") << "the archive was left open";
    std::uint64_t total = 0;
    for (const auto& read : fs.reads) {
        total += read.size;
        EXPECT_LE(read.offset + read.size, read.fileSize) << "a read beyond the end";
    }
    // The limit covers 2 bytes of record count, 4 of text position and 91 of text: 97.
    EXPECT_LE(total, ProbeMaxBytesRead);
    // Holds for rejected archives too, so an early return must close the file as well.
    EXPECT_EQ(fs.closes, 1);
    EXPECT_EQ(fs.openFiles.count(), 0);
    if (result) {
        EXPECT_GE(result->size(), 1u);
        EXPECT_LE(result->size(), 20u);
        EXPECT_EQ(result->front(), ' ');
    }
    return result;
}

// A well-formed archive with record count 1 whose text starts at 200.
std::string withText(const std::string& text)
{
    // The 300 bytes from the text position on clear the 201 that SizeBoundaries shows to be
    // needed, so only the text decides the result.
    return makeArchive(1, 200, text, 200 + 300);
}

TEST(ProbeTrackName, TextTable)
{
    const std::string letters40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    std::string lfOnly;
    for (int i = 1; i <= 91; ++i)
        lfOnly += (i % 10 == 0) ? '\n' : static_cast<char>('A' + (i % 26));
    // The name starts two bytes after the second CR, whatever byte lies between: "A\rB\rTrack\r"
    // loses its T. Up to 30 bytes are taken, ending at a CR; then NULs are dropped and 19
    // characters kept behind a blank. So 29 NULs and "XY" give only "X". Without any CR the name
    // starts at 61, the last 30 of the 91 bytes.
    const struct {
        const char* label;
        std::string text;
        std::string result;
    } cases[] = {
        {"plain CR LF lines", "Intro\r\nInfo\r\nDunes\r\n", " Dunes"},
        {"long third line is cut at 19", "Intro\r\nInfo\r\n" + letters40.substr(0, 25) + "\r\n", " " + letters40.substr(0, 19)},
        {"no CR in the name scan", "Intro\r\nInfo\r\n" + letters40, " " + letters40.substr(0, 19)},
        {"NUL bytes are dropped", std::string("Intro\r\nInfo\r\nDu\0nes\r\n", 21), " Dunes"},
        {"empty third line", "Intro\r\nInfo\r\n\r\n", " "},
        {"lines ended by CR alone", "A\rB\rTrack\r", " rack"},
        {"extra CR before the LF", "A\r\nB\r\r\nTrack\r\n", " \nTrack"},
        {"trailing blanks stay", "I\r\nJ\r\nDunes   \r\n", " Dunes   "},
        {"bytes above 127 stay", "I\r\nJ\r\n\xc9t\xe9\r\n", " \xc9t\xe9"},
        {"NULs count towards the 30", "I\r\nJ\r\n" + std::string(29, '\0') + "XY\r\n", " X"},
        {"no CR among 91 bytes", lfOnly, " " + lfOnly.substr(61, 19)},
    };
    for (const auto& c : cases) {
        auto result = probeBytes(withText(c.text));
        ASSERT_TRUE(result.has_value()) << c.label;
        EXPECT_EQ(*result, c.result) << c.label;
    }
}

TEST(ProbeTrackName, SizeBoundaries)
{
    const std::string text = "I\r\nJ\r\nName\r\n";
    // Two limits meet here. The position field ends at 84 bytes for count 0 and at 124 for count
    // 1, and the archive must reach at least 201 bytes past the text position: 1000 needs 1201.
    // The positions from 2^31 up would turn negative in a signed 32-bit number.
    const struct {
        const char* label;
        std::string bytes;
        bool readable;
    } cases[] = {
        {"0 bytes", "", false},
        {"1 byte", "\x00", false},
        {"count 0, 83 bytes: field cut short", makeArchive(0, 0, "").substr(0, 83), false},
        {"count 1, 120 bytes", makeArchive(1, 0, "").substr(0, 120), false},
        {"count 1, 123 bytes", makeArchive(1, 0, "").substr(0, 123), false},
        {"count 1, 124 bytes, text position 0", makeArchive(1, 0, "").substr(0, 124), false},
        {"text position 1000, 1200 bytes", makeArchive(1, 1000, text, 1200), false},
        {"text position 1000, 1201 bytes", makeArchive(1, 1000, text, 1201), true},
        {"text position at the end", makeArchive(1, 1201, "", 1201), false},
        {"text position 2^31", makeArchive(1, 0x80000000u, "", 2000), false},
        {"text position 2^32 - 1", makeArchive(1, 0xFFFFFFFFu, "", 2000), false},
        {"text position 0 inside a large archive", makeArchive(0, 0, "", 400), true},
    };
    for (const auto& c : cases) {
        auto result = probeBytes(c.bytes);
        EXPECT_EQ(result.has_value(), c.readable) << c.label;
    }
}

TEST(ProbeTrackName, RecordCountMovesThePositionField)
{
    // The field lies at 80 + 40 * count, so 65535 puts it at 2621480, beyond 16 bits. 255 and 256
    // show whether both bytes of the count are used.
    for (std::uint32_t count : {0u, 1u, 2u, 255u, 256u, 65535u}) {
        const std::uint64_t field = fixtures::positionFieldAt(count);
        const auto textPosition = static_cast<std::uint32_t>(field + 4);
        auto bytes = makeArchive(static_cast<std::uint16_t>(count), textPosition, "I\r\nJ\r\nFound\r\n",
            textPosition + fixtures::TextTailBytes + 1);
        EXPECT_EQ(probeBytes(bytes).value_or("<failure>"), " Found") << "record count " << count;
        // One byte short of the position field.
        EXPECT_FALSE(probeBytes(bytes.substr(0, field + 3))) << "record count " << count;
    }
}

TEST(ProbeTrackName, ReadsOnlyTheFieldsItNeeds)
{
    TempFolder folder;
    folder.write("a.pod", makeArchive(2, 500, "I\r\nJ\r\nK\r\n", 5000));
    CurrentFolder inside(folder.path());
    CountingFileSystem fs;
    ASSERT_TRUE(ProbeTrackName(fs, "a.pod"));
    // Stops the test here if the number differs, since the indexes below rely on it.
    ASSERT_EQ(fs.reads.size(), 3u);
    EXPECT_EQ(fs.reads[0].offset, 0u);
    EXPECT_EQ(fs.reads[0].size, 2u);
    EXPECT_EQ(fs.reads[1].offset, 160u);
    EXPECT_EQ(fs.reads[1].size, 4u);
    EXPECT_EQ(fs.reads[2].offset, 500u);
    EXPECT_EQ(fs.reads[2].size, 91u);
}

// A missing file or a folder must throw, so that callers can tell it from an archive without a
// readable name.
TEST(ProbeTrackName, PlatformErrorsAreNotTheFailureOutcome)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "dir.pod");
    CurrentFolder inside(folder.path());
    NativeFileSystem fs;
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"missing.pod", 2},
        {"dir.pod", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testing::IoErrorCode([&] { ProbeTrackName(fs, c.name); }), c.code) << c.name;
}

} // namespace
} // namespace mountlist
