#pragma once

// The compiled-in pictures and fonts of the tamsel_resources library, named for
// the windowing layer, which loads them.

#include "ui/Resources.h"

#include <string>

// The pictures, by their path under app/resources. Each has sharper copies
// beside it for denser screens (pictures/main_background@2x.bmp and so on),
// which the layer loads with it.
namespace TamselPictures {
inline constexpr ui::PictureResource MainBackground{"pictures/main_background.bmp"}; // Form1.Image1, 393 x 292
inline constexpr ui::PictureResource SaveButton{"pictures/save_button.bmp"};         // Form1.Image2, 71 x 71
inline constexpr ui::PictureResource InfoGlyph{"pictures/info_glyph.bmp"};           // Form1.Image3, 32 x 16
inline constexpr ui::PictureResource InfoBackground{"pictures/info_background.bmp"}; // Form2.Image1, 377 x 233
inline constexpr ui::PictureResource ReturnButton{"pictures/return_button.bmp"};     // Form2.Image2, 44 x 35
} // namespace TamselPictures

// The face the design names for the labels and the table, the system's own
// on Windows.
inline constexpr const char* DesignFontFamily = "MS Sans Serif";

// The stand-ins for the design's face (ui::Font::standIn): drawn wherever
// the design's face has no size for the character height (the labels' 19
// pixels) and the system has no successor to it, or where the design's face
// itself could not be registered. MS Sans Serif is drawn anew for each size,
// and its small sizes are narrower for their height than its large ones: the
// labels' sizes take Liberation Sans's widths, the table's a face fitted to
// the 8 point size's widths (art/fit_standin_font.py), so that every text
// takes the room the design gave it.
struct BundledFonts {
    std::string family = "Liberation Sans";
    std::string smallFamily = "Tamsel Sans";

    // The stand-in for a character height: up to the 8 and 10 point sizes'
    // (13 pixels), the small one.
    const std::string& standInFor(int pixelHeight) const { return pixelHeight <= 13 ? smallFamily : family; }
};

// Each bundled face, with the family of BundledFonts it stands in as.
struct StandInFace {
    ui::FontResource file;
    std::string BundledFonts::*family;
};
inline constexpr StandInFace StandInFaces[] = {
    {{"fonts/LiberationSans-Regular.ttf"}, &BundledFonts::family},
    {{"fonts/LiberationSans-Bold.ttf"}, &BundledFonts::family},
    {{"fonts/TamselSans-Regular.ttf"}, &BundledFonts::smallFamily},
};

// The design's face itself, Wine's "MS Sans Serif", for a system that lacks
// it (Linux, a Wine prefix without Windows' fonts): its raster sizes draw the
// table's 12-pixel characters in the design's own solid pixels. One file for
// each font engine, with the same faces: Windows takes the raster font file,
// Qt's FreeType the TrueType file that holds the same bitmaps; each backend
// registers the first it can draw.
inline constexpr ui::FontResource DesignFaceFiles[] = {
    {"fonts/sserife.fon"},
    {"fonts/ms_sans_serif.ttf"},
};

// Registers the bundled faces and returns their families; where a face
// cannot be registered, the system substitutes another for the name. Needs
// the Application to exist. Safe to call more than once: the faces are
// registered on the first call only.
inline BundledFonts loadBundledFonts()
{
    static const BundledFonts fonts = [] {
        if (!ui::systemHasFontFamily(DesignFontFamily)) {
            for (const ui::FontResource& file : DesignFaceFiles) {
                if (ui::addFontResource(file))
                    break;
            }
        }
        BundledFonts result;
        for (const StandInFace& face : StandInFaces) {
            if (const std::optional<std::string> registered = ui::addFontResource(face.file))
                result.*face.family = *registered;
        }
        return result;
    }();
    return fonts;
}
