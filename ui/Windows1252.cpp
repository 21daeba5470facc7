#include "ui/Windows1252.h"

#include <array>

namespace ui {
namespace {

// Code points of bytes 0x80 to 0x9F; undefined bytes keep their own value.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t windows1252CodePoint(unsigned char byte)
{
    return (byte >= 0x80 && byte <= 0x9F) ? HighControlRange[byte - 0x80] : static_cast<char16_t>(byte);
}

std::string applyPeriodRule(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > 0x2E)
        message += '.';
    return message;
}

} // namespace ui
