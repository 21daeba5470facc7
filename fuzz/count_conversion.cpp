// Arbitrary bytes as the count line. Beyond the sanitizers' checks of the
// arithmetic, properties that follow from the format: leading blanks do not
// change the count, a line of up to nine decimal digits is its own value, and
// a "-" before digits that run to the end of the line negates the count.

#include "Check.h"
#include "mountlist/PodListFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::int32_t count = mountlist::convertCount(line);

    FUZZ_CHECK(mountlist::convertCount(" " + line) == count);
    FUZZ_CHECK(mountlist::convertCount("   " + line) == count);

    bool decimal = !line.empty();
    for (char c : line)
        decimal = decimal && c >= '0' && c <= '9';
    if (decimal) {
        if (line.size() <= 9)
            FUZZ_CHECK(count == std::stol(line));
        FUZZ_CHECK(count >= 0 || line.size() >= 10);
        if (line.size() <= 9)
            FUZZ_CHECK(mountlist::convertCount("-" + line) == -count);
        FUZZ_CHECK(mountlist::convertCount("+" + line) == count);
    }
    return 0;
}
