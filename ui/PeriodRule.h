#pragma once

#include <string>

namespace ui {

// The period rule of the error box: "." is appended when the message is
// not empty and the code of its last byte is greater than that of "." (0x2E).
// It works on the message's bytes in the layer's character set, undecoded:
// bytes compare unsigned, so a message ending in a byte of 0x80 or above
// gets one.
std::string applyPeriodRule(std::string message);

} // namespace ui
