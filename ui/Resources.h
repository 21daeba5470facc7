#pragma once

// References to what the program compiles into itself: pictures (bitmaps) and
// font files, named by their path under the program's resource folder. Each
// backend packs them its own way (Qt: a resource file; Win32: a resource script)
// and gives their bytes by name (Platform.h); nothing is read from disk at run
// time.

#include <optional>
#include <string>
#include <string_view>

namespace ui {

struct PictureResource {
    std::string_view name; // e.g. "pictures/main_background.bmp"
};

struct FontResource {
    std::string_view name; // e.g. "fonts/LiberationSans-Regular.ttf"
};

// Makes a compiled-in font file available to the program's elements and returns
// its family name, or nothing when it cannot be registered. Needs the
// Application to exist.
std::optional<std::string> addFontResource(FontResource font);

} // namespace ui
