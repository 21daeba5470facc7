#pragma once

#include "ui/ScaledPainter.h"

#include <windows.h>

#include <string>
#include <vector>

namespace ui::win32 {

// The layer's painter on a GDI device context, whose coordinates count the
// device's pixels: ScaledPainter maps the layer's logical coordinates at the
// window's scale, and this gives it the unscaled primitives of GDI. The clip
// is the context's clip region, which SaveDC and RestoreDC keep. Everything
// the painter changes in the context is given back when it goes.
class Win32Painter : public ScaledPainter {
public:
    // Paints on dc within area, in the context's coordinates, which are
    // scale's device pixels.
    Win32Painter(HDC dc, const Rect& area, Scale scale = Scale());
    ~Win32Painter() override;

    Win32Painter(const Win32Painter&) = delete;
    Win32Painter& operator=(const Win32Painter&) = delete;

protected:
    // The clip in the context's own state.
    void saveUnscaled() override;
    void restoreUnscaled() override;
    void clipToUnscaled(const Rect& place) override;
    Rect clipBoundsUnscaled() const override;

    // Drawing, with the brush, font and bitmaps of GDI.
    void fillRectUnscaled(const Rect& place, Colour colour) override;
    void drawTextUnscaled(const Rect& place, std::string_view text, const Font& font, Colour colour) override;
    void drawImageUnscaled(const ImageDrawing& drawing, const Rect& place,
                           std::optional<Colour> transparent) override;

private:
    // Text in a raster size at the design's height, enlarged to the device.
    void drawEnlargedText(const Rect& place, const std::wstring& text, const Font& font, Colour colour);

    HDC m_dc;
    int m_initial;
    // The context's states that saveUnscaled() kept.
    std::vector<int> m_saved;
};

} // namespace ui::win32
