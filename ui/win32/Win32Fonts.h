#pragma once

#include "ui/Geometry.h"
#include "ui/Scale.h"
#include "ui/win32/Win32FaceChoice.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace ui::win32 {

// The GDI font of a layer's font on a device of that scale, made at its first
// use and kept for the program's life, so that neither a paint nor a measure
// makes one anew: the character height scaled to the device's pixels (a
// negative lfHeight), in the face that chooseFace() takes for it from what the
// system has of the family (systemFaces()), smoothed in grey where it is an
// outline face.
//
// Where the face is a raster size enlarged (FaceKind::ScaledRaster), the
// GDI font is that size, at the design's height: its text is drawn at the
// layer's density and each pixel put over the device pixels of its logical
// pixel (enlargedOn()).
HFONT fontOf(const Font& font, const Scale& scale);

// Whether fontOf() gives the raster size for the design's height, whose
// pixels the scale enlarges.
bool enlargedOn(const Font& font, const Scale& scale);

// The width and height a line of text takes in the font on a device of that
// scale, in device pixels: its advance and the font's line height.
Size textExtent(const Font& font, std::string_view text, const Scale& scale);

// What the system has of a family, asked once and kept: its raster sizes,
// whether it has an outline face, whether its successor exists.
const SystemFaces& systemFaces(std::string_view family);

// Registers a font file's faces for this process until it ends; the family
// name the file gives itself, or nothing when it cannot be registered.
std::optional<std::string> registerFont(std::string_view fontFile);

} // namespace ui::win32
