#pragma once

#include <string>
#include <vector>

namespace reliability {

// The lists the crash tests save, one after the other. List k has
// 1 + k % 37 names, so consecutive lists differ in length and a prefix or a
// mix of two lists can never pass for a whole one.
inline std::vector<std::string> ListNumber(long k)
{
    std::vector<std::string> names;
    const long count = 1 + k % 37;
    for (long i = 0; i < count; ++i)
        names.push_back("list" + std::to_string(k) + "-archive" + std::to_string(i) + ".pod");
    return names;
}

} // namespace reliability
