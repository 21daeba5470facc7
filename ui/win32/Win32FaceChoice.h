#pragma once

// Which face draws a font the program names, from what the system has of it:
// a small rule over the system's answers, apart from the calls that ask for
// them, so that its tests can give any answers.

#include <string_view>
#include <vector>

namespace ui::win32 {

// What the system has of a family, as font enumeration tells it.
struct SystemFaces {
    // The character heights (cell height less internal leading) of the
    // family's raster sizes, in pixels.
    std::vector<int> rasterHeights;
    // The family has an outline face of its own name (Wine's "MS Sans Serif"
    // has one beside its raster sizes; Windows' has none).
    bool outline = false;
    // The family's scalable successor exists (Successor below).
    bool successor = false;
};

enum class FaceKind {
    Raster,    // the family's raster face: it has a size for the height
    Successor, // its scalable successor, where it has no such size
    // Where there is no successor either, the raster size for the design's
    // height (at LogicalDpi), each of its pixels drawn over the
    // device pixels of one logical pixel.
    ScaledRaster,
    Outline, // its own outline face, where there is neither
    StandIn, // the program's stand-in, where the system has none of these
    Named,   // the family as named, for the system to substitute: no stand-in
};

// The scalable face that took a raster family's place in later Windows:
// "Microsoft Sans Serif" for "MS Sans Serif"; empty for other families.
std::string_view successorOf(std::string_view family);

// The face for a character height in device pixels. A raster size serves
// when it is the height, or one pixel short of it: the font mapper takes the
// largest raster size not above the height asked for, and raster sizes are
// whole points, so one pixel short is the rounding of a point size ("MS Sans
// Serif" asked for at 12 pixels, 9 points, is drawn in its 8-point size of
// 11). A smaller size would shrink the design, and none larger is taken.
// designHeight is the character height at LogicalDpi, which a
// raster size enlarged serves.
FaceKind chooseFace(int characterHeight, int designHeight, const SystemFaces& system, bool hasStandIn);

// Whether the family has a raster size for the character height, by the
// rule above.
bool hasRasterSizeFor(int characterHeight, const SystemFaces& system);

} // namespace ui::win32
