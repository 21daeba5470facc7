#pragma once

// References to what the program compiles into itself: pictures (bitmaps) and
// font files, named by their path under the program's resource folder. Each
// backend packs them its own way (Qt: a resource file; Win32: a resource script)
// and gives their bytes by name (Platform.h); nothing is read from disk at run
// time.

#include "ui/Image.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {

struct PictureResource {
    std::string_view name; // e.g. "pictures/main_background.bmp"
};

// The densities a picture's sharper copies are drawn for, and the mark that
// names each copy's resource: "pictures/save_button@2x.bmp" is the copy of
// "pictures/save_button.bmp" for 192 dots to the inch.
struct PictureDensity {
    int dpi;
    std::string_view mark;
};
inline constexpr PictureDensity PictureDensities[] = {{144, "@1.5x"}, {192, "@2x"}};

// The name of a picture's copy for a density.
std::string pictureCopyName(PictureResource picture, const PictureDensity& density);

// A compiled-in picture with the sharper copies compiled in beside it; the
// null image when there is none.
Image loadPicture(PictureResource picture);

struct FontResource {
    std::string_view name; // e.g. "fonts/LiberationSans-Regular.ttf"
};

// Makes a compiled-in font file available to the program's elements and returns
// its family name, or nothing when it cannot be registered. Needs the
// Application to exist.
std::optional<std::string> addFontResource(FontResource font);

// Whether the system itself has a face of the family.
bool systemHasFontFamily(std::string_view family);

} // namespace ui
