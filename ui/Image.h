#pragma once

#include "ui/Geometry.h"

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
class Image {
public:
    // What a backend keeps with an image.
    class Cache {
    public:
        virtual ~Cache() = default;
    };

    // The null image: no pixels, draws nothing.
    Image() = default;
    // REQUIRES: pixels.size() == size.width * size.height.
    Image(Size size, std::vector<std::uint32_t> pixels);

    // The pixels of a Windows bitmap file (BMP): uncompressed, 1, 4, 8, 24 or
    // 32 bits a pixel, bottom-up or top-down. The null image for anything else,
    // or a file cut short.
    static Image fromBmp(std::string_view file);

    bool isNull() const { return !m_data; }
    Size size() const { return m_data ? m_data->size : Size{}; }
    std::span<const std::uint32_t> pixels() const;
    std::optional<Colour> pixel(Point position) const;
    // The colour drawn transparent where a picture asks for it: the bottom-left
    // pixel's. Nothing for the null image.
    std::optional<Colour> keyColour() const;

    // The backend's slot; null until the backend fills it. REQUIRES: !isNull().
    Cache* cache() const { return m_data->cache.get(); }
    void setCache(std::unique_ptr<Cache> cache) const { m_data->cache = std::move(cache); }

private:
    struct Data {
        Size size;
        std::vector<std::uint32_t> pixels;
        mutable std::unique_ptr<Cache> cache;
    };

    std::shared_ptr<const Data> m_data;
};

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
