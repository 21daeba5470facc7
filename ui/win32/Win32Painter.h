#pragma once

#include "ui/Painter.h"
#include "ui/Scale.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace ui::win32 {

// The layer's painter on a GDI device context. It takes the layer's logical
// coordinates and draws in the context's own, which count the device's
// pixels, at the window's scale: every rectangle, text box and picture goes
// through the one Scale, from its place on the window, so that what touches
// in logical pixels touches on the device. The clip is the context's clip
// region, which SaveDC and RestoreDC keep; the origin is the painter's own.
// Everything the painter changes in the context is given back when it goes.
class Win32Painter : public Painter {
public:
    // Paints on dc within area, in the context's coordinates, which are
    // scale's device pixels.
    Win32Painter(HDC dc, const Rect& area, Scale scale = Scale());
    ~Win32Painter() override;

    Win32Painter(const Win32Painter&) = delete;
    Win32Painter& operator=(const Win32Painter&) = delete;

    // Drawing, with the brush, font and bitmaps of GDI.
    void fillRect(const Rect& area, Colour colour) override;
    void drawText(const Rect& box, std::string_view text, const Font& font, Colour colour) override;
    void drawImage(const Image& image, const Rect& target, std::optional<Colour> transparent) override;

    // The origin, and the clip in the context's own state.
    void save() override;
    void restore() override;
    void translate(Point offset) override;
    void clipTo(const Rect& area) override;
    Rect clipBounds() const override;

private:
    // A rectangle in the current coordinates, on the device.
    Rect onDevice(const Rect& area) const;

    HDC m_dc;
    Scale m_scale;
    int m_initial;
    Point m_origin;
    // What save() kept: the context's saved state and the origin.
    std::vector<std::pair<int, Point>> m_saved;
};

} // namespace ui::win32
