#pragma once

#include "ui/Image.h"
#include "ui/Painter.h"
#include "ui/Scale.h"

#include <vector>

namespace ui {

// The layer's painter over a device that counts its own pixels: it keeps the
// origin, maps every rectangle, text box and picture through the one Scale
// from its place on the window, so that what touches in logical pixels
// touches on the device, scales the fonts, and chooses each picture's copy
// (imageDrawing()). A backend gives only the primitives below, in device
// pixels, unscaled (a text's font aside); at LogicalDpi they get the logical
// coordinates as they are.
class ScaledPainter : public Painter {
public:
    explicit ScaledPainter(Scale scale) : m_scale(scale) {}

    const Scale& scale() const { return m_scale; }

    void save() final;
    void restore() final;
    void translate(Point offset) final;
    void clipTo(const Rect& area) final;
    Rect clipBounds() const final;
    void fillRect(const Rect& area, Colour colour) final;
    void drawText(const Rect& box, std::string_view text, const Font& font, Colour colour) final;
    void drawImage(const Image& image, const Rect& target, std::optional<Colour> transparent) final;

protected:
    // The clip, which saveUnscaled() and restoreUnscaled() keep in pairs.
    virtual void saveUnscaled() = 0;
    virtual void restoreUnscaled() = 0;
    virtual void clipToUnscaled(const Rect& place) = 0;
    virtual Rect clipBoundsUnscaled() const = 0;
    // Drawing at a place of the device, never empty. The font is the layer's,
    // its height logical: the backend's font for it on this scale() has the
    // height of scale().toDevice(font), and a backend that draws a
    // raster face's design size enlarged needs the design's height too.
    virtual void fillRectUnscaled(const Rect& place, Colour colour) = 0;
    virtual void drawTextUnscaled(const Rect& place, std::string_view text, const Font& font, Colour colour) = 0;
    virtual void drawImageUnscaled(const ImageDrawing& drawing, const Rect& place,
                                   std::optional<Colour> transparent) = 0;

private:
    Rect onDevice(const Rect& area) const { return m_scale.toDevice(area.translated(m_origin)); }

    Scale m_scale;
    Point m_origin;
    std::vector<Point> m_savedOrigins;
};

} // namespace ui
