// Arbitrary lists of names through the writer and back through the reader.
// The input is split at CR into names; Ctrl-Z bytes are dropped and empty
// names left out, since no saved name can hold either. LF stays: the reader
// takes a lone LF as an ordinary byte of a name.

#include "Check.h"
#include "mountlist/PodListFile.h"
#include "mountlist/testing/MemoryFileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> names;
    std::string name;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\r') {
            if (!name.empty())
                names.push_back(std::move(name));
            name.clear();
        } else if (data[i] != 0x1a) {
            name += static_cast<char>(data[i]);
        }
    }

    mountlist::testing::MemoryFileSystem fs;
    mountlist::writePodList(fs, "pod.ini", names);
    FUZZ_CHECK(fs.contentOf("pod.ini") == mountlist::formatPodList(names));

    fs.chunk = 1 + size % 5;
    const auto back = mountlist::readPodList(fs, "pod.ini");
    FUZZ_CHECK(back.Count == static_cast<std::int32_t>(names.size()));
    FUZZ_CHECK(back.Names == names);
    return 0;
}
