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

// The stand-in for the design's face (ui::Font::standIn), regular and bold:
// drawn wherever the system has neither "MS Sans Serif" nor its successor
// (Linux, a Wine without Windows' fonts).
inline constexpr const char* StandInFamily = "Liberation Sans";
inline constexpr ui::FontResource StandInFaces[] = {{"fonts/LiberationSans-Regular.ttf"},
                                                    {"fonts/LiberationSans-Bold.ttf"}};

// Registers the bundled faces and returns the stand-in's family; where a
// face cannot be registered, the system substitutes another for the name.
// Needs the Application to exist. Safe to call more than once: the faces are
// registered on the first call only.
inline std::string loadBundledFonts()
{
    static const std::string family = [] {
        std::string registered = StandInFamily;
        for (const ui::FontResource face : StandInFaces) {
            if (const std::optional<std::string> named = ui::addFontResource(face))
                registered = *named;
        }
        return registered;
    }();
    return family;
}
