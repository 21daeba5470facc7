#pragma once

#include "ui/Scale.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ui {

// A bitmap in memory, decoded once: every pixel as 0x00RRGGBB, rows top first.
// Copies share the pixels, which never change. A backend keeps what it makes
// of the image to draw it (a pixmap, a device-independent bitmap) in the
// image's cache slot, so that it is made once and goes with the pixels.
//
// An image is drawn for the layer's density (Scale::LogicalDpi). It may
// hold sharper copies of itself, the same picture drawn for denser screens,
// which a painter takes instead of enlarging its pixels.
class Image {
public:
    // What a backend keeps with an image.
    class Cache {
    public:
        virtual ~Cache() = default;
    };

    // The null image: no pixels, draws nothing.
    Image() = default;
    // Pixels drawn for dpi dots to the inch.
    // REQUIRES: pixels.size() == size.width * size.height, dpi > 0.
    Image(Size size, std::vector<std::uint32_t> pixels, int dpi = Scale::LogicalDpi);

    // The pixels of a Windows bitmap file (BMP): uncompressed, 1, 4, 8, 24 or
    // 32 bits a pixel, bottom-up or top-down, drawn for dpi dots to the inch.
    // The null image for anything else, or a file cut short.
    static Image fromBmp(std::string_view file, int dpi = Scale::LogicalDpi);

    bool isNull() const { return !m_data; }
    Size size() const { return m_data ? m_data->size : Size{}; }
    std::span<const std::uint32_t> pixels() const;
    std::optional<Colour> pixel(Point position) const;
    // The colour drawn transparent where a picture asks for it: the bottom-left
    // pixel's. Nothing for the null image.
    std::optional<Colour> keyColour() const;

    // The dots to the inch the pixels are drawn for: LogicalDpi for a picture
    // of the design, more for a sharper copy.
    int dpi() const { return m_data ? m_data->dpi : Scale::LogicalDpi; }
    // This picture with a sharper copy beside those it has: the same picture
    // drawn for copy.dpi(), its size this one's times copy.dpi() / LogicalDpi,
    // each rounded up. A copy of another size or density, or of a density
    // the picture has, is left out: it would not line up with the picture.
    Image withCopy(Image copy) const;
    // What to draw on a screen of dpi dots to the inch: of the picture and
    // its copies, the one drawn for the density nearest to it, the denser on
    // a tie. The null image for the null image.
    const Image& copyFor(int dpi) const;
    // The sharper copies, least dense first.
    const std::vector<Image>& copies() const;

    // The backend's slot; null until the backend fills it. REQUIRES: !isNull().
    Cache* cache() const { return m_data->cache.get(); }
    void setCache(std::unique_ptr<Cache> cache) const { m_data->cache = std::move(cache); }

private:
    struct Data {
        Size size;
        std::vector<std::uint32_t> pixels;
        int dpi = Scale::LogicalDpi;
        std::vector<Image> copies;
        mutable std::unique_ptr<Cache> cache;
    };

    std::shared_ptr<const Data> m_data;
};

// How a painter puts a picture on a device: which of its copies, and how.
struct ImageDrawing {
    enum class Fit {
        // The copy's pixels one for one: the copy is for the device's density.
        PixelForPixel,
        // The copy resampled smoothly to the device's pixels, the transparent
        // colour leaving no fringe: no copy is for that density.
        Smoothed,
        // Stretched by the design: the whole copy to the nearest pixel.
        Stretched,
    };
    const Image& copy;
    Fit fit;
};

// The one choice of what to draw for a picture drawn into a target of that
// logical size on a device of that density: the copy nearest the density
// (Image::copyFor()), stretched where the target is not the picture's size.
// REQUIRES: !image.isNull().
ImageDrawing imageDrawing(const Image& image, Size target, int deviceDpi);

inline Colour colourOf(std::uint32_t pixel)
{
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}

inline std::uint32_t pixelOf(Colour colour)
{
    return (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
}

} // namespace ui
