/*
 * Turns single-byte text into UTF-16 by one table lookup a byte; the Windows-1252 table is the
 * identity mapping with 32 entries replaced.
 */
#include "ui/CharacterSet.h"

namespace ui {
namespace {

// Code points of bytes 0x80 to 0x9F; undefined bytes keep their own value.
constexpr std::array<char16_t, 32> Windows1252HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

CharacterSet::Table windows1252Table()
{
    CharacterSet::Table table{};
    // Byte 0x80 takes entry 0 of the range, 0x20AC; byte 0x41 lies outside it and stays 0x0041.
    for (unsigned byte = 0; byte < table.size(); ++byte)
        table[byte] = (byte >= 0x80 && byte <= 0x9F) ? Windows1252HighControlRange[byte - 0x80]
                                                     : static_cast<char16_t>(byte);
    return table;
}

} // namespace

const CharacterSet& CharacterSet::windows1252()
{
    static const CharacterSet set(windows1252Table());
    return set;
}

std::u16string CharacterSet::decode(std::string_view bytes) const
{
    std::u16string text(bytes.size(), u'\0');
    // Where char is signed, byte 0x80 reads as -128; the cast makes it index 128 again.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = m_table[static_cast<unsigned char>(bytes[i])];
    return text;
}

} // namespace ui
