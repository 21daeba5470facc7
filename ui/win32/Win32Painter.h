#pragma once

#include "ui/Painter.h"

#include <windows.h>

#include <vector>

namespace ui::win32 {

// The layer's painter on a GDI device context, in its logical coordinates:
// the origin is the context's window origin and the clip its clip region, so
// that SaveDC and RestoreDC keep both. Everything the painter changes in the
// context is given back when it goes.
class Win32Painter : public Painter {
public:
    // Paints on dc within area (in dc's logical coordinates).
    Win32Painter(HDC dc, const Rect& area);
    ~Win32Painter() override;

    Win32Painter(const Win32Painter&) = delete;
    Win32Painter& operator=(const Win32Painter&) = delete;

    // Drawing, with the brush, font and bitmaps of GDI.
    void fillRect(const Rect& area, Colour colour) override;
    void drawText(const Rect& box, std::string_view text, const Font& font, Colour colour) override;
    void drawImage(const Image& image, const Rect& target, std::optional<Colour> transparent) override;

    // The origin and the clip, in the context's own state.
    void save() override;
    void restore() override;
    void translate(Point offset) override;
    void clipTo(const Rect& area) override;
    Rect clipBounds() const override;

private:
    HDC m_dc;
    int m_initial;
    std::vector<int> m_saved;
};

} // namespace ui::win32
