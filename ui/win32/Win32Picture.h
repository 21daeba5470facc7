#pragma once

#include "ui/Drivers.h"
#include "ui/win32/Win32Form.h"
#include "ui/win32/Win32Handles.h"

#include <cstdint>
#include <string_view>

namespace ui {
class Picture;
}

namespace ui::win32 {

// A picture element, painted by its form: the bitmap unscaled from the
// element's top-left corner or stretched over it, with the key colour left
// out when the element asks for it.
class Win32PictureDriver : public PictureDriver, public GraphicElement {
public:
    Win32PictureDriver(Picture& picture, FormWindow& form);

    // The bitmap from the bytes of a BMP file; an empty bitmap when they are
    // not one.
    void setBitmapFile(std::string_view file);

    void setGeometry(Rect geometry) override { setPlace(geometry); }
    void setVisible(bool visible) override { setShown(visible); }
    void update() override { repaint(); }
    void setPicture(PictureResource picture) override;
    Size pictureSize() const override { return m_size; }
    std::optional<Colour> pixel(Point position) const override;
    void lookChanged() override { repaint(); }
    void clicked(Point) override {}
    void mouseMoved(Point) override {}

    void paint(HDC dc) const override;
    void mouseDown(MouseButton button) override;
    void mouseUp(MouseButton button, Point position) override;
    void mouseMove(ShiftState shift, Point position) override;

private:
    Picture& m_picture;
    // 32 bits a pixel, top row first, so that pixel() reads it directly.
    Bitmap m_bitmap;
    const std::uint32_t* m_pixels = nullptr;
    Size m_size;
};

} // namespace ui::win32
