// Arbitrary archive bytes for the track-name probe. An input that starts with
// "V" and four more bytes describes a larger archive: those four bytes give its
// size (below 4 MiB), and the rest of the input repeats up to that size, so
// record counts up to 65535 and distant text positions are reachable.
//
// Invariants: at most 97 bytes read, every read inside the archive, the file
// closed exactly once, the failure outcome exactly when one of the three size
// tests fails, and otherwise a name of 1 to 20 characters that starts with a
// blank and holds no CR.

#include "Check.h"
#include "mountlist/TrackNameProbe.h"
#include "mountlist/testing/MemoryFileSystem.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    mountlist::testing::MemoryFileSystem fs;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::uint64_t fileSize = size;
    if (size >= 5 && data[0] == 'V') {
        fileSize = (std::uint64_t {data[1]} | std::uint64_t {data[2]} << 8 | std::uint64_t {data[3]} << 16
                       | std::uint64_t {data[4]} << 24)
            % (4u << 20);
        bytes.erase(0, 5);
    }
    fs.add("a.pod", bytes, fileSize);

    const auto result = mountlist::ProbeTrackName(fs, "a.pod");

    std::uint64_t total = fs.sequentialBytes;
    for (const auto& read : fs.reads) {
        FUZZ_CHECK(read.offset <= fileSize && read.size <= fileSize - read.offset);
        total += read.size;
    }
    FUZZ_CHECK(total <= mountlist::ProbeMaxBytesRead);
    FUZZ_CHECK(fs.opens == 1 && fs.closes == 1);

    // The three size tests, worked out from the archive's own bytes.
    bool reachable = fileSize >= 2;
    if (reachable) {
        const std::uint64_t records = fs.byteAt("a.pod", 0) | fs.byteAt("a.pod", 1) << 8;
        const std::uint64_t field = 40 * (records + 2);
        reachable = field + 4 <= fileSize;
        if (reachable) {
            std::uint64_t text = 0;
            for (int i = 3; i >= 0; --i)
                text = text << 8 | fs.byteAt("a.pod", field + static_cast<std::uint64_t>(i));
            reachable = text + 200 < fileSize;
        }
    }
    FUZZ_CHECK(result.has_value() == reachable);
    if (result) {
        FUZZ_CHECK(!result->empty() && result->size() <= 20);
        FUZZ_CHECK((*result)[0] == ' ');
        FUZZ_CHECK(result->find('\r') == std::string::npos);
    }
    return 0;
}
