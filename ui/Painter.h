#pragma once

#include "ui/Geometry.h"

#include <optional>
#include <string_view>

namespace ui {

class Image;

// What every element draws with, the one service a backend offers for drawing.
// Coordinates are the layer's logical pixels; the painter puts them on the
// device, so that whatever scales the windows scales here alone. Lines are
// one-pixel rectangles: fillRect() draws them exactly on every device.
//
// A painter has an origin and a clip, which save() and restore() keep in pairs
// (PainterState does it for a scope). Texts are bytes of the system's
// character set (CharacterSet.h), decoded by the painter.
class Painter {
public:
    virtual ~Painter() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    // Moves the origin by offset: later coordinates count from there.
    virtual void translate(Point offset) = 0;
    // Narrows the clip to the area (in the current coordinates).
    virtual void clipTo(const Rect& area) = 0;
    // The smallest rectangle holding the clip, in the current coordinates:
    // what is worth painting.
    virtual Rect clipBounds() const = 0;

    virtual void fillRect(const Rect& area, Colour colour) = 0;

    // One line of text, the top-left corner of its line box at box's, in the
    // font and colour, with no background, cut at box's edges and the clip.
    virtual void drawText(const Rect& box, std::string_view text, const Font& font, Colour colour) = 0;

    // The whole image into target: at its own size when target has it,
    // stretched to fill it (nearest pixel) otherwise. Pixels of the
    // transparent colour, when one is given, are left out.
    //
    // On a denser device the painter draws the image's copy for the density
    // nearest to the device's (Image::copyFor()). A picture at its own size
    // is drawn from that copy pixel for pixel where the copy is for the
    // device's density, else resampled smoothly to the device's pixels, the
    // transparent colour leaving no fringe; a stretched one is stretched from
    // that copy to the nearest pixel, as the design stretches it.
    virtual void drawImage(const Image& image, const Rect& target, std::optional<Colour> transparent) = 0;
};

// Saves the painter's origin and clip for a scope.
class PainterState {
public:
    explicit PainterState(Painter& painter) : m_painter(painter) { m_painter.save(); }
    ~PainterState() { m_painter.restore(); }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    Painter& m_painter;
};

} // namespace ui
