#pragma once

// The program's compiled-in pictures and fonts: RCDATA resources of the
// executable, each named by its path under app/resources (the build writes the
// resource script). Nothing is read from disk.

#include <optional>
#include <string>
#include <string_view>

namespace ui::win32 {

// The bytes of the resource of that name, which live as long as the program;
// empty when there is none.
std::string_view resourceBytes(std::string_view name);

// The family name (name ID 1) a TrueType or OpenType font file gives itself,
// in its Windows English record; nothing when the file has none or is cut short.
std::optional<std::string> fontFamilyName(std::string_view fontFile);

} // namespace ui::win32
