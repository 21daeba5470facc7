// The system's character set as the layer decodes it.

#include "ui/CharacterSet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CharacterSet, Windows1252DecodesAsWindowsDoes)
{
    const struct {
        const char* name;
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        // ASCII passes through, blanks and controls included.
        {"ascii", "      YES", u"      YES"},
        {"empty", "", u""},
        {"nul kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        // The code page's own range 0x80-0x9F.
        {"euro", "\x80", u"\u20AC"},
        {"quotes", "\x93x\x94", u"\u201Cx\u201D"},
        {"y diaeresis", "\x9F", u"\u0178"},
        // Undefined bytes map to the C1 control of the same value.
        {"undefined 81", "\x81", u"\u0081"},
        {"undefined 9D", "\x9D", u"\u009D"},
        // The Latin-1 range.
        {"e acute", "caf\xE9", u"caf\u00E9"},
        {"nbsp and ff", "\xA0\xFF", u"\u00A0\u00FF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::CharacterSet::windows1252().decode(c.bytes), c.expected) << c.name;
}

TEST(CharacterSet, AnyTableOfThePlatforms)
{
    ui::CharacterSet::Table table{};
    for (unsigned byte = 0; byte < table.size(); ++byte)
        table[byte] = static_cast<char16_t>(0x400 + byte);
    const ui::CharacterSet cyrillicLike(table);
    EXPECT_EQ(cyrillicLike.decode("\x01\xFF"), u"\u0401\u04FF");
    EXPECT_EQ(cyrillicLike.codePoint(0x10), u'\u0410');
}

} // namespace
