#include "mountlist/NoCaseHashIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mountlist {
namespace {

// The index keeps only 32 bits of each hash and moves slots by them alone
// when it grows, so a fault there loses names silently; thousands of names
// inserted without a reservation make it grow many times over.
TEST(NoCaseHashIndex, GrowsWithoutLosingNamesAndKeepsTheFirstOfEqualNames)
{
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back("track" + std::to_string(i) + ".pod");
    for (int i = 0; i < 5000; i += 7)
        names.push_back("TRACK" + std::to_string(i) + ".POD");
    auto nameAt = [&names](std::uint32_t i) -> std::string_view { return names[i]; };

    NoCaseHashIndex index;
    EXPECT_EQ(index.find("track1.pod", nameAt), NoCaseHashIndex::None);
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        const std::uint32_t stored = index.insert(names[i], i, nameAt);
        EXPECT_EQ(stored, i < 5000 ? i : static_cast<std::uint32_t>(std::stoi(names[i].substr(5))));
    }
    for (std::uint32_t i = 0; i < 5000; ++i) {
        ASSERT_EQ(index.find(names[i], nameAt), i) << names[i];
        ASSERT_EQ(index.find("Track" + names[i].substr(5), nameAt), i);
    }
    EXPECT_EQ(index.find("track5000.pod", nameAt), NoCaseHashIndex::None);
    EXPECT_EQ(index.find("track1.pod ", nameAt), NoCaseHashIndex::None);
    EXPECT_EQ(index.find("", nameAt), NoCaseHashIndex::None);
}

// Past 2 MB the slots are mapped on their own rather than taken from the
// heap; growing through that size moves them from one kind to the other,
// and each must be given back the way it was taken.
TEST(NoCaseHashIndex, KeepsEveryNameWhileGrowingPastTheHeapsSizes)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300000; ++i)
        names.push_back("Track" + std::to_string(i) + ".pod");
    auto nameAt = [&names](std::uint32_t i) -> std::string_view { return names[i]; };
    NoCaseHashIndex index;
    for (std::uint32_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(index.insert(names[i], i, nameAt), i);
    NoCaseHashIndex moved = std::move(index);
    for (std::uint32_t i = 0; i < names.size(); i += 7)
        ASSERT_EQ(moved.find("TRACK" + std::to_string(i) + ".POD", nameAt), i);
    EXPECT_EQ(moved.find("track300000.pod", nameAt), NoCaseHashIndex::None);
}

} // namespace
} // namespace mountlist
