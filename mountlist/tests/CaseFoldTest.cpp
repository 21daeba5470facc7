#include "mountlist/CaseFold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace mountlist {
namespace {

TEST(CaseFold, EqualAndOrder)
{
    EXPECT_TRUE(EqualNoCase("Music.Pod", "MUSIC.POD"));
    EXPECT_FALSE(EqualNoCase("music.pod", "music.pod "));
    EXPECT_FALSE(EqualNoCase("\xe9", "\xc9"));
    EXPECT_FALSE(EqualNoCase("[", "{")); // not folded: only a to z are
    EXPECT_TRUE(LessNoCase("a.pod", "B.pod"));
    EXPECT_TRUE(LessNoCase("A.pod", "a.pod")); // the tie-break: raw bytes
    EXPECT_FALSE(LessNoCase("a.pod", "A.pod"));
    EXPECT_TRUE(LessNoCase("Z.pod", "_.pod")); // folded to capitals, "_" sorts after letters
    EXPECT_TRUE(LessNoCase("ab", "abc"));
}

// The comparisons fold eight bytes at once; this is the byte-at-a-time rule
// they must agree with.
bool referenceLess(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = FoldByte(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldByte(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Bytes at the edges of the folded range ('`' 'a' 'z' '{', '@' 'A' 'Z' '['),
// the same with the high bit set, NUL and 0xFF, in names of 0 to 19 bytes so
// that every position within a word and the partial last word are covered.
TEST(CaseFold, WordwiseComparisonsAgreeWithTheByteRule)
{
    const std::string edges = std::string("`az{@AZ[\xe0\xe1\xfa\xfb\xc0\xc1\xda\xdb", 16) + '\0' + '\xff' + "m.p";
    std::mt19937 random(3);
    auto randomName = [&] {
        std::string name(random() % 20, ' ');
        for (char& c : name)
            c = edges[random() % edges.size()];
        return name;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string a = randomName();
        std::string b = i % 3 == 0 ? a : randomName();
        if (i % 3 == 0 && !b.empty()) {
            // Same letters, some in the other case: equal when folded.
            for (char& c : b) {
                if (random() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                    c = static_cast<char>(c ^ 0x20);
            }
        }
        ASSERT_EQ(LessNoCase(a, b), referenceLess(a, b)) << '"' << a << "\" vs \"" << b << '"';
        ASSERT_EQ(EqualNoCase(a, b), FoldCase(a) == FoldCase(b))
            << '"' << a << "\" vs \"" << b << '"';
        if (FoldCase(a) == FoldCase(b))
            ASSERT_EQ(NoCaseHash {}(a), NoCaseHash {}(b)) << '"' << a << "\" vs \"" << b << '"';
    }
}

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

// Past 2 MB the slots are mapped on their own rather than taken from the
// heap; growing through that size moves them from one kind to the other,
// and each must be given back the way it was taken.
TEST(NoCaseIndex, KeepsEveryNameWhileGrowingPastTheHeapsSizes)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300000; ++i)
        names.push_back("Track" + std::to_string(i) + ".pod");
    auto nameAt = [&names](std::uint32_t i) -> std::string_view { return names[i]; };
    NoCaseIndex index;
    for (std::uint32_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(index.insert(names[i], i, nameAt), i);
    NoCaseIndex moved = std::move(index);
    for (std::uint32_t i = 0; i < names.size(); i += 7)
        ASSERT_EQ(moved.find("TRACK" + std::to_string(i) + ".POD", nameAt), i);
    EXPECT_EQ(moved.find("track300000.pod", nameAt), NoCaseIndex::None);
}

} // namespace
} // namespace mountlist
