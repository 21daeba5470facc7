#pragma once

// The one table of the error box's period rule: messages as the core's errors
// carry them (Windows-1252 bytes) and the text the box shows. The rule's own test
// and the dispatch point's test both run every row.

#include <array>
#include <string_view>

namespace uitest {

struct PeriodRuleCase {
    const char* name;
    std::string_view message;
    std::string_view shown;
};

inline constexpr std::array<PeriodRuleCase, 10> PeriodRuleCases = {{
    // Letters and digits, the core's own messages among them, get a period.
    {"letter", "File access denied", "File access denied."},
    {"digit", "I/O error 32", "I/O error 32."},
    // Bytes up to "." (0x2E) get none; the byte after it, "/", does.
    {"period", "Done.", "Done."},
    {"bang", "Oops!", "Oops!"},
    {"paren", "(see above)", "(see above)"},
    {"blank", "trailing blank ", "trailing blank "},
    {"dash 0x2D", "ends in dash-", "ends in dash-"},
    {"slash 0x2F", "ends in slash/", "ends in slash/."},
    // Bytes compare unsigned: a Windows-1252 letter gets one too.
    {"high byte", "caf\xE9", "caf\xE9."},
    {"empty", "", ""},
}};

} // namespace uitest
