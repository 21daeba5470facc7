#include "mountlist/CaseFold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mountlist {
namespace {

// The index keeps only 32 bits of each hash and moves slots by them alone
// when it grows, so a fault there loses names silently; thousands of names
// inserted without a reservation make it grow many times over.
TEST(NoCaseIndex, GrowsWithoutLosingNamesAndKeepsTheFirstOfEqualNames)
{
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back("track" + std::to_string(i) + ".pod");
    for (int i = 0; i < 5000; i += 7)
        names.push_back("TRACK" + std::to_string(i) + ".POD");
    auto nameAt = [&names](std::uint32_t i) -> std::string_view { return names[i]; };

    NoCaseIndex index;
    EXPECT_EQ(index.find("track1.pod", nameAt), NoCaseIndex::None);
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        const std::uint32_t stored = index.insert(names[i], i, nameAt);
        EXPECT_EQ(stored, i < 5000 ? i : static_cast<std::uint32_t>(std::stoi(names[i].substr(5))));
    }
    for (std::uint32_t i = 0; i < 5000; ++i) {
        ASSERT_EQ(index.find(names[i], nameAt), i) << names[i];
        ASSERT_EQ(index.find("Track" + names[i].substr(5), nameAt), i);
    }
    EXPECT_EQ(index.find("track5000.pod", nameAt), NoCaseIndex::None);
    EXPECT_EQ(index.find("track1.pod ", nameAt), NoCaseIndex::None);
    EXPECT_EQ(index.find("", nameAt), NoCaseIndex::None);
}

} // namespace
} // namespace mountlist
