#include "ui/win32/Win32Painter.h"

#include "ui/Image.h"
#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Fonts.h"
#include "ui/win32/Win32Handles.h"

#include <cstring>
#include <utility>

namespace ui::win32 {
namespace {

// A 32-bit device-independent bitmap of the image's pixels, rows top first
// as the image has them; null when the system has no room for it.
Bitmap bitmapOf(const Image& image)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.size().width;
    info.bmiHeader.biHeight = -image.size().height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return bitmap;
    // 0x00RRGGBB in memory is blue, green, red, unused: the bitmap's own
    // layout.
    const auto pixels = image.pixels();
    std::memcpy(bits, pixels.data(), pixels.size_bytes());
    GdiFlush();
    return bitmap;
}

// What the backend keeps with an image: its bitmap, made at its first drawing.
struct BitmapCache : Image::Cache {
    explicit BitmapCache(Bitmap made) : bitmap(std::move(made)) {}
    Bitmap bitmap;
};

} // namespace

Win32Painter::Win32Painter(HDC dc, const Rect& area)
    : m_dc(dc)
    , m_initial(SaveDC(dc))
{
    IntersectClipRect(m_dc, area.left, area.top, area.left + area.width, area.top + area.height);
    SetBkMode(m_dc, TRANSPARENT);
    SetTextAlign(m_dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // Stretching picks the nearest pixel: the pictures are pixel art, and
    // smoothing would blur their key colour into the rest.
    SetStretchBltMode(m_dc, COLORONCOLOR);
}

Win32Painter::~Win32Painter()
{
    RestoreDC(m_dc, m_initial);
}

void Win32Painter::save()
{
    m_saved.push_back(SaveDC(m_dc));
}

void Win32Painter::restore()
{
    if (m_saved.empty())
        return;
    RestoreDC(m_dc, m_saved.back());
    m_saved.pop_back();
}

void Win32Painter::translate(Point offset)
{
    // The window origin is the logical point at the device's origin: moving
    // the coordinates' origin by offset moves it the other way.
    OffsetWindowOrgEx(m_dc, -offset.x, -offset.y, nullptr);
}

void Win32Painter::clipTo(const Rect& area)
{
    IntersectClipRect(m_dc, area.left, area.top, area.left + area.width, area.top + area.height);
}

Rect Win32Painter::clipBounds() const
{
    RECT bounds{};
    if (GetClipBox(m_dc, &bounds) == NULLREGION)
        return {};
    return fromRect(bounds);
}

void Win32Painter::fillRect(const Rect& area, Colour colour)
{
    if (area.isEmpty())
        return;
    SetDCBrushColor(m_dc, toColorRef(colour));
    const RECT rect = toRect(area);
    FillRect(m_dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Win32Painter::drawText(const Rect& box, std::string_view text, const Font& font, Colour colour)
{
    const std::wstring wide = decoded(text);
    if (wide.empty() || box.isEmpty())
        return;
    SelectObject(m_dc, fontOf(font));
    SetTextColor(m_dc, toColorRef(colour));
    const RECT clip = toRect(box);
    ExtTextOutW(m_dc, box.left, box.top, ETO_CLIPPED, &clip, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
}

void Win32Painter::drawImage(const Image& image, const Rect& target, std::optional<Colour> transparent)
{
    if (image.isNull() || target.isEmpty())
        return;
    if (!image.cache())
        image.setCache(std::make_unique<BitmapCache>(bitmapOf(image)));
    const HBITMAP bitmap = static_cast<const BitmapCache*>(image.cache())->bitmap.get();
    if (!bitmap)
        return;
    const Size size = image.size();
    MemoryContext source(m_dc);
    Selection selected(source.get(), bitmap);
    if (transparent) {
        TransparentBlt(m_dc, target.left, target.top, target.width, target.height, source.get(), 0, 0, size.width,
                       size.height, toColorRef(*transparent));
    } else if (target.size() == size) {
        BitBlt(m_dc, target.left, target.top, size.width, size.height, source.get(), 0, 0, SRCCOPY);
    } else {
        StretchBlt(m_dc, target.left, target.top, target.width, target.height, source.get(), 0, 0, size.width,
                   size.height, SRCCOPY);
    }
}

} // namespace ui::win32
