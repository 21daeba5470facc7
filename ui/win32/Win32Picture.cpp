#include "ui/win32/Win32Picture.h"

#include "ui/Picture.h"
#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Resources.h"

#include <cstdlib>
#include <cstring>

namespace ui {
namespace win32 {

Win32PictureDriver::Win32PictureDriver(Picture& picture, FormWindow& form)
    : GraphicElement(form)
    , m_picture(picture)
{
}

void Win32PictureDriver::setPicture(PictureResource picture)
{
    setBitmapFile(resourceBytes(picture.name));
}

void Win32PictureDriver::setBitmapFile(std::string_view file)
{
    m_bitmap.reset();
    m_pixels = nullptr;
    m_size = {};
    repaint();
    // A BMP file: the 14-byte file header (the pixels' offset at 10), then the
    // packed device-independent bitmap GDI draws from.
    if (file.size() < 14 + sizeof(BITMAPINFOHEADER) || file.substr(0, 2) != "BM")
        return;
    BITMAPFILEHEADER fileHeader;
    std::memcpy(&fileHeader, file.data(), sizeof fileHeader);
    BITMAPINFOHEADER header;
    std::memcpy(&header, file.data() + 14, sizeof header);
    if (fileHeader.bfOffBits >= file.size() || header.biWidth <= 0 || header.biHeight == 0)
        return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(file.data() + 14);
    const void* bits = file.data() + fileHeader.bfOffBits;
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);

    BITMAPINFO converted{};
    converted.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    converted.bmiHeader.biWidth = width;
    converted.bmiHeader.biHeight = -height;
    converted.bmiHeader.biPlanes = 1;
    converted.bmiHeader.biBitCount = 32;
    converted.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    Bitmap bitmap(CreateDIBSection(nullptr, &converted, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!bitmap)
        return;
    MemoryContext memory;
    {
        Selection selected(memory.get(), bitmap.get());
        SetDIBitsToDevice(memory.get(), 0, 0, width, height, 0, 0, 0, height, bits, info, DIB_RGB_COLORS);
    }
    GdiFlush();
    m_bitmap = std::move(bitmap);
    m_pixels = static_cast<const std::uint32_t*>(pixels);
    m_size = {width, height};
    repaint();
}

std::optional<Colour> Win32PictureDriver::pixel(Point position) const
{
    if (!m_pixels || !Rect{0, 0, m_size.width, m_size.height}.contains(position))
        return std::nullopt;
    const std::uint32_t value = m_pixels[position.y * m_size.width + position.x];
    return Colour{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                  static_cast<std::uint8_t>(value)};
}

void Win32PictureDriver::paint(HDC dc) const
{
    if (!m_bitmap)
        return;
    MemoryContext source(dc);
    Selection selected(source.get(), m_bitmap.get());
    const Rect area = place();
    const bool stretched = m_picture.scaling() == Picture::Scaling::Stretched;
    const int width = stretched ? area.width : m_size.width;
    const int height = stretched ? area.height : m_size.height;
    // Stretching picks the nearest pixel, as the Qt build does: the pictures
    // are pixel art, and smoothing would blur their key colour into the rest.
    SetStretchBltMode(dc, COLORONCOLOR);
    if (m_picture.transparency() == Picture::Transparency::KeyColour) {
        if (const std::optional<Colour> key = m_picture.keyColour())
            TransparentBlt(dc, area.left, area.top, width, height, source.get(), 0, 0, m_size.width, m_size.height,
                           toColorRef(*key));
    } else if (stretched) {
        StretchBlt(dc, area.left, area.top, width, height, source.get(), 0, 0, m_size.width, m_size.height, SRCCOPY);
    } else {
        BitBlt(dc, area.left, area.top, width, height, source.get(), 0, 0, SRCCOPY);
    }
}

void Win32PictureDriver::mouseDown(MouseButton button)
{
    m_picture.handleMouseDown(button);
}

void Win32PictureDriver::mouseUp(MouseButton button, Point position)
{
    m_picture.handleMouseUp(button, position);
}

void Win32PictureDriver::mouseMove(ShiftState shift, Point position)
{
    m_picture.handleMouseMove(shift, position);
}

} // namespace win32

std::unique_ptr<PictureDriver> platform::newPictureDriver(Picture& picture, FormDriver& parent)
{
    return std::make_unique<win32::Win32PictureDriver>(picture, static_cast<win32::Win32FormDriver&>(parent).window());
}

} // namespace ui
