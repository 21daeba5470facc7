#pragma once

// Every text of the layer's API is bytes of the system's single-byte character
// set, one character a byte: the core's names and messages as they are. Which
// set that is, is the platform's answer (Platform.h); the layer decodes texts
// only to show or measure them, and never encodes anything back.

#include <array>
#include <string>
#include <string_view>

namespace ui {

class CharacterSet {
public:
    // The code point of every byte value.
    using Table = std::array<char16_t, 256>;

    explicit CharacterSet(const Table& table) : m_table(table) {}

    // Windows-1252, the Western European set: bytes 0x00-0x7F and 0xA0-0xFF
    // are the code points of the same value; 0x80-0x9F the code page's
    // punctuation and letters, and the five bytes it leaves undefined (0x81,
    // 0x8D, 0x8F, 0x90, 0x9D) the C1 control of the same value, as Windows
    // maps them.
    static const CharacterSet& windows1252();

    char16_t codePoint(unsigned char byte) const { return m_table[byte]; }
    std::u16string decode(std::string_view bytes) const;

private:
    Table m_table;
};

} // namespace ui
