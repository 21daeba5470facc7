#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace ui {

// Decodes 8-bit text in the system's single-byte character set, Windows-1252, for
// display. Bytes 0x00-0x7F and 0xA0-0xFF map to the same code points; 0x80-0x9F map
// to the code page's punctuation and letters, and the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// value, as Windows does. Never used to encode: names are written back as bytes.
QString fromWindows1252(std::string_view bytes);

// The period rule of the error box: "." is appended when the message is
// not empty and the code of its last byte is greater than that of "." (0x2E).
// Bytes compare unsigned, so a message ending in a byte of 0x80 or above gets one.
std::string applyPeriodRule(std::string message);

} // namespace ui
