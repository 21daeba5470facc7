#pragma once

#include "ui/Geometry.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace ui::win32 {

// The GDI font of a layer's font, made at its first use and kept for the
// program's life, so that neither a paint nor a measure makes one anew: the
// character height in pixels (a negative lfHeight), smoothed in grey.
HFONT fontOf(const Font& font);

// The width and height a line of text takes in the font: its advance and the
// font's line height.
Size textExtent(const Font& font, std::string_view text);

// Registers a font file's faces for this process until it ends; the family
// name the file gives itself, or nothing when it cannot be registered.
std::optional<std::string> registerFont(std::string_view fontFile);

} // namespace ui::win32
