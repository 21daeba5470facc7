#include "ui/win32/Win32Painter.h"

#include "ui/Image.h"
#include "ui/Resample.h"
#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Fonts.h"
#include "ui/win32/Win32Handles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace ui::win32 {
namespace {

// A 32-bit device-independent bitmap of pixels in rows top first, as the
// layer keeps them; null when the system has no room for it.
Bitmap bitmapOf(Size size, std::span<const std::uint32_t> pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return bitmap;
    // 0xAARRGGBB in memory is blue, green, red, alpha: the bitmap's own
    // layout.
    std::memcpy(bits, pixels.data(), pixels.size_bytes());
    GdiFlush();
    return bitmap;
}

// What the backend keeps with an image: its bitmap, made at its first
// drawing, and the smoothed ones made for sizes it is drawn at on devices
// that it has no copy for.
struct BitmapCache : Image::Cache {
    explicit BitmapCache(const Image& image) : bitmap(bitmapOf(image.size(), image.pixels())) {}

    HBITMAP resampled(const Image& image, Size size, std::optional<Colour> transparent)
    {
        for (const Resampled& known : smoothed) {
            if (known.size == size && known.transparent == transparent)
                return known.bitmap.get();
        }
        smoothed.push_back({size, transparent, bitmapOf(size, resampledPremultiplied(image, size, transparent))});
        return smoothed.back().bitmap.get();
    }

    struct Resampled {
        Size size;
        std::optional<Colour> transparent;
        Bitmap bitmap;
    };
    Bitmap bitmap;
    std::vector<Resampled> smoothed;
};

BitmapCache& cacheOf(const Image& image)
{
    if (!image.cache())
        image.setCache(std::make_unique<BitmapCache>(image));
    return *static_cast<BitmapCache*>(image.cache());
}

} // namespace

Win32Painter::Win32Painter(HDC dc, const Rect& area, Scale scale)
    : ScaledPainter(scale)
    , m_dc(dc)
    , m_initial(SaveDC(dc))
{
    IntersectClipRect(m_dc, area.left, area.top, area.left + area.width, area.top + area.height);
    SetBkMode(m_dc, TRANSPARENT);
    SetTextAlign(m_dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // A stretch by the design picks the nearest pixel: the pictures are pixel
    // art, and smoothing would blur their key colour into the rest.
    SetStretchBltMode(m_dc, COLORONCOLOR);
}

Win32Painter::~Win32Painter()
{
    RestoreDC(m_dc, m_initial);
}

void Win32Painter::saveUnscaled()
{
    m_saved.push_back(SaveDC(m_dc));
}

void Win32Painter::restoreUnscaled()
{
    if (m_saved.empty())
        return;
    RestoreDC(m_dc, m_saved.back());
    m_saved.pop_back();
}

void Win32Painter::clipToUnscaled(const Rect& place)
{
    IntersectClipRect(m_dc, place.left, place.top, place.left + place.width, place.top + place.height);
}

Rect Win32Painter::clipBoundsUnscaled() const
{
    RECT bounds{};
    if (GetClipBox(m_dc, &bounds) == NULLREGION)
        return {};
    return fromRect(bounds);
}

void Win32Painter::fillRectUnscaled(const Rect& place, Colour colour)
{
    SetDCBrushColor(m_dc, toColorRef(colour));
    const RECT rect = toRect(place);
    FillRect(m_dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Win32Painter::drawTextUnscaled(const Rect& place, std::string_view text, const Font& font, Colour colour)
{
    const std::wstring wide = decoded(text);
    if (wide.empty())
        return;
    if (enlargedOn(font, scale())) {
        drawEnlargedText(place, wide, font, colour);
        return;
    }
    SelectObject(m_dc, fontOf(font, scale()));
    SetTextColor(m_dc, toColorRef(colour));
    const RECT clip = toRect(place);
    ExtTextOutW(m_dc, place.left, place.top, ETO_CLIPPED, &clip, wide.c_str(), static_cast<UINT>(wide.size()),
                nullptr);
}

void Win32Painter::drawEnlargedText(const Rect& place, const std::wstring& text, const Font& font, Colour colour)
{
    // The text at LogicalDpi, on a background of a key colour that differs from
    // the text's in every channel: a raster face draws no pixel between them.
    const Rect design{0, 0, scale().lengthToLogical(place.width), scale().lengthToLogical(place.height)};
    MemoryContext ink(m_dc);
    Bitmap inkBitmap(CreateCompatibleBitmap(m_dc, design.width, design.height));
    if (!ink.get() || !inkBitmap)
        return;
    const COLORREF textColour = toColorRef(colour);
    const COLORREF key = textColour ^ 0x00FFFFFF;
    {
        Selection bitmap(ink.get(), inkBitmap.get());
        Selection selectedFont(ink.get(), fontOf(font, scale()));
        const RECT area = toRect(design);
        SetBkColor(ink.get(), key);
        ExtTextOutW(ink.get(), 0, 0, ETO_OPAQUE, &area, L"", 0, nullptr);
        SetBkMode(ink.get(), TRANSPARENT);
        SetTextColor(ink.get(), textColour);
        ExtTextOutW(ink.get(), 0, 0, ETO_CLIPPED, &area, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
    // Each pixel over the device pixels of one logical pixel, nearest, cut
    // at the place's edges as the text is.
    Selection bitmap(ink.get(), inkBitmap.get());
    const int state = SaveDC(m_dc);
    IntersectClipRect(m_dc, place.left, place.top, place.left + place.width, place.top + place.height);
    const Rect enlarged = scale().toDevice(design);
    TransparentBlt(m_dc, place.left, place.top, enlarged.width, enlarged.height, ink.get(), 0, 0, design.width,
                   design.height, key);
    RestoreDC(m_dc, state);
}

void Win32Painter::drawImageUnscaled(const ImageDrawing& drawing, const Rect& place,
                                     std::optional<Colour> transparent)
{
    const Image& copy = drawing.copy;
    BitmapCache& cache = cacheOf(copy);
    if (!cache.bitmap)
        return;
    const Size size = copy.size();
    const COLORREF key = transparent ? toColorRef(*transparent) : 0;
    MemoryContext source(m_dc);

    switch (drawing.fit) {
    case ImageDrawing::Fit::Stretched: {
        Selection selected(source.get(), cache.bitmap.get());
        if (transparent) {
            TransparentBlt(m_dc, place.left, place.top, place.width, place.height, source.get(), 0, 0, size.width,
                           size.height, key);
        } else {
            StretchBlt(m_dc, place.left, place.top, place.width, place.height, source.get(), 0, 0, size.width,
                       size.height, SRCCOPY);
        }
        return;
    }
    case ImageDrawing::Fit::PixelForPixel: {
        // The copy's size is rounded up from the picture's, and the place's
        // from its edges: the copy's last row or column may fall outside.
        const int width = std::min(place.width, size.width);
        const int height = std::min(place.height, size.height);
        Selection selected(source.get(), cache.bitmap.get());
        if (transparent)
            TransparentBlt(m_dc, place.left, place.top, width, height, source.get(), 0, 0, width, height, key);
        else
            BitBlt(m_dc, place.left, place.top, width, height, source.get(), 0, 0, SRCCOPY);
        return;
    }
    case ImageDrawing::Fit::Smoothed: {
        // Smoothed once for this size; the transparent colour becomes
        // transparency, blended, so no fringe of it shows.
        const HBITMAP smooth = cache.resampled(copy, place.size(), transparent);
        if (!smooth)
            return;
        Selection selected(source.get(), smooth);
        if (transparent) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(m_dc, place.left, place.top, place.width, place.height, source.get(), 0, 0, place.width,
                       place.height, blend);
        } else {
            BitBlt(m_dc, place.left, place.top, place.width, place.height, source.get(), 0, 0, SRCCOPY);
        }
        return;
    }
    }
}

} // namespace ui::win32
