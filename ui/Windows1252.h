#pragma once

// The system's single-byte character set, Windows-1252, in which every text of
// the layer's API is given: the core's names and messages are its bytes. Only
// backends decode, for display; nothing is ever encoded back.

#include <string>
#include <string_view>

namespace ui {

// The code point of one byte. Bytes 0x00-0x7F and 0xA0-0xFF map to the same code
// points; 0x80-0x9F map to the code page's punctuation and letters, and the five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// C1 control of the same value, as Windows does.
char16_t windows1252CodePoint(unsigned char byte);

// The period rule of the error box: "." is appended when the message is
// not empty and the code of its last byte is greater than that of "." (0x2E).
// Bytes compare unsigned, so a message ending in a byte of 0x80 or above gets one.
std::string applyPeriodRule(std::string message);

} // namespace ui
