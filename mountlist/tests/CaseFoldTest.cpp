#include "mountlist/CaseFold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace mountlist {
namespace {

TEST(CaseFold, EqualAndOrder)
{
    EXPECT_TRUE(equalNoCase("Music.Pod", "MUSIC.POD"));
    EXPECT_FALSE(equalNoCase("music.pod", "music.pod "));
    EXPECT_FALSE(equalNoCase("\xe9", "\xc9"));
    EXPECT_FALSE(equalNoCase("[", "{")); // not folded: only a to z are
    EXPECT_TRUE(lessNoCase("a.pod", "B.pod"));
    EXPECT_TRUE(lessNoCase("A.pod", "a.pod")); // the tie-break: raw bytes
    EXPECT_FALSE(lessNoCase("a.pod", "A.pod"));
    EXPECT_TRUE(lessNoCase("Z.pod", "_.pod")); // folded to capitals, "_" sorts after letters
    EXPECT_TRUE(lessNoCase("ab", "abc"));
}

// The comparisons fold eight bytes at once; this is the byte-at-a-time rule
// they must agree with.
bool referenceLess(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = foldByte(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldByte(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The name with every byte folded alone, which equality and the hash must
// agree with.
std::string referenceFold(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(foldByte(static_cast<unsigned char>(c)));
    return folded;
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
        ASSERT_EQ(lessNoCase(a, b), referenceLess(a, b)) << '"' << a << "\" vs \"" << b << '"';
        ASSERT_EQ(equalNoCase(a, b), referenceFold(a) == referenceFold(b))
            << '"' << a << "\" vs \"" << b << '"';
        if (referenceFold(a) == referenceFold(b)) {
            ASSERT_EQ(NoCaseHash {}(a), NoCaseHash {}(b)) << '"' << a << "\" vs \"" << b << '"';
        }
    }
}

} // namespace
} // namespace mountlist
