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

// The family name a font file gives itself: a TrueType or OpenType file's
// name ID 1 in its Windows English record, a Windows font file's (.fon) face
// name; nothing when the file has none or is cut short.
std::optional<std::string> fontFamilyName(std::string_view fontFile);

// The character set a Windows font file (.fon) draws (its first font's
// dfCharSet, e.g. ANSI_CHARSET); nothing for any other file.
std::optional<int> rasterFontCharset(std::string_view fontFile);

} // namespace ui::win32
