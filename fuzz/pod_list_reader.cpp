// Arbitrary bytes as pod.ini. The reader must agree with a plain model of the
// format that works on the whole file at once, and give the same result however
// the file layer splits its reads, since lines of any length are assembled
// across the reader's blocks.

#include "Check.h"
#include "mountlist/PodListFile.h"
#include "mountlist/testing/MemoryFileSystem.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

mountlist::PodListContents model(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::size_t pos = std::min(bytes.find('\r'), bytes.size());
    mountlist::PodListContents contents;
    contents.Count = mountlist::convertCount(bytes.substr(0, pos));
    const auto passes = static_cast<std::int32_t>(static_cast<std::uint32_t>(contents.Count) + 1u);
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        const std::size_t end = std::min(bytes.find('\r', pos), bytes.size());
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r' && ++pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
        if (!line.empty())
            contents.Names.emplace_back(line);
        if (pos >= bytes.size())
            break;
    }
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    mountlist::testing::MemoryFileSystem fs;
    fs.add("pod.ini", bytes);

    const auto whole = mountlist::readPodList(fs, "pod.ini");
    fs.chunk = 1 + size % 7;
    const auto pieces = mountlist::readPodList(fs, "pod.ini");
    const auto expected = model(bytes);

    FUZZ_CHECK(whole.Count == expected.Count && whole.Names == expected.Names);
    FUZZ_CHECK(pieces.Count == expected.Count && pieces.Names == expected.Names);
    FUZZ_CHECK(fs.closes == fs.opens);
    for (const auto& name : whole.Names)
        FUZZ_CHECK(!name.empty() && name.find_first_of("\r\x1a") == std::string::npos);
    return 0;
}
