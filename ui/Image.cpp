#include "ui/Image.h"

#include <algorithm>
#include <cstdlib>

namespace ui {
namespace {

// A BMP file (all fields little-endian):
//   0   2  "BM"
//   10  4  offset of the pixels from the start of the file
//   14  4  size of the information header, 40 or more (BITMAPINFOHEADER and
//          its successors, which only add fields)
//   18  4  width, signed, > 0
//   22  4  height, signed: > 0 rows bottom first, < 0 rows top first
//   28  2  bits a pixel: 1, 4, 8 (a palette), 24 or 32 (blue, green, red, x)
//   30  4  compression: 0 (none) is all that is read
//   46  4  colours in the palette, 0 for all that the bits allow
//   14 + header size: the palette, 4 bytes a colour (blue, green, red, 0)
// Each row of pixels is padded to a multiple of 4 bytes.
constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderMinimum = 40;

std::uint32_t read16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]))
        | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t read32(std::string_view bytes, std::size_t at)
{
    return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

} // namespace

Image::Image(Size size, std::vector<std::uint32_t> pixels, int dpi)
    : m_data(std::make_shared<Data>(Data{size, std::move(pixels), dpi, {}, nullptr}))
{
}

Image Image::fromBmp(std::string_view file, int dpi)
{
    if (file.size() < FileHeaderSize + InfoHeaderMinimum || file.substr(0, 2) != "BM")
        return {};
    const std::uint32_t pixelsAt = read32(file, 10);
    const std::uint32_t headerSize = read32(file, 14);
    const auto width = static_cast<std::int32_t>(read32(file, 18));
    const auto height = static_cast<std::int32_t>(read32(file, 22));
    const std::uint32_t bits = read16(file, 28);
    const std::uint32_t compression = read32(file, 30);
    std::uint32_t paletteSize = read32(file, 46);
    // Bounds that no picture of a program comes near keep the arithmetic
    // below far from overflow.
    constexpr std::int32_t Largest = 1 << 14;
    if (headerSize < InfoHeaderMinimum || compression != 0 || width <= 0 || width > Largest || height == 0
        || height < -Largest || height > Largest)
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return {};
    const bool paletted = bits <= 8;
    if (paletted && (paletteSize == 0 || paletteSize > (1u << bits)))
        paletteSize = 1u << bits;
    const std::size_t paletteAt = FileHeaderSize + headerSize;
    if (paletted && paletteAt + std::size_t{paletteSize} * 4 > file.size())
        return {};

    const auto rows = static_cast<std::size_t>(std::abs(height));
    const auto columns = static_cast<std::size_t>(width);
    const std::size_t stride = (columns * bits + 31) / 32 * 4;
    if (pixelsAt > file.size() || (file.size() - pixelsAt) / stride < rows)
        return {};

    // Plain pointers and no call a pixel: the debug builds the tests run do
    // not inline, and the pictures of both windows, with their sharper
    // copies, are over a million pixels.
    const auto* const data = reinterpret_cast<const unsigned char*>(file.data());
    const unsigned char* const palette = paletted ? data + paletteAt : nullptr;
    const std::size_t bytesPerPixel = bits / 8;
    const unsigned mask = paletted ? (1u << bits) - 1 : 0;
    std::vector<std::uint32_t> pixels(columns * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const unsigned char* source = data + pixelsAt + stride * (height > 0 ? rows - 1 - row : row);
        std::uint32_t* target = pixels.data() + row * columns;
        if (!paletted) {
            for (std::size_t x = 0; x < columns; ++x, source += bytesPerPixel)
                target[x] = std::uint32_t{source[2]} << 16 | std::uint32_t{source[1]} << 8 | source[0];
            continue;
        }
        for (std::size_t x = 0; x < columns; ++x) {
            const std::size_t bit = x * bits;
            const unsigned shift = 8 - bits - bit % 8;
            const unsigned index = (source[bit / 8] >> shift) & mask;
            // An index past the palette is drawn black, as Windows does.
            if (index >= paletteSize) {
                target[x] = 0;
                continue;
            }
            const unsigned char* colour = palette + std::size_t{index} * 4;
            target[x] = std::uint32_t{colour[2]} << 16 | std::uint32_t{colour[1]} << 8 | colour[0];
        }
    }
    return Image({width, static_cast<int>(rows)}, std::move(pixels), dpi);
}

std::span<const std::uint32_t> Image::pixels() const
{
    if (!m_data)
        return {};
    return m_data->pixels;
}

std::optional<Colour> Image::pixel(Point position) const
{
    const Size s = size();
    if (!Rect{0, 0, s.width, s.height}.contains(position))
        return std::nullopt;
    return colourOf(m_data->pixels[static_cast<std::size_t>(position.y) * static_cast<std::size_t>(s.width)
                                   + static_cast<std::size_t>(position.x)]);
}

std::optional<Colour> Image::keyColour() const
{
    return pixel({0, size().height - 1});
}

Image Image::withCopy(Image copy) const
{
    if (!m_data || copy.isNull() || copy.dpi() == dpi())
        return *this;
    const auto scaled = [&](int length) { return (length * copy.dpi() + dpi() - 1) / dpi(); };
    if (copy.size() != Size{scaled(size().width), scaled(size().height)})
        return *this;
    std::vector<Image> copies = m_data->copies;
    for (const Image& known : copies) {
        if (known.dpi() == copy.dpi())
            return *this;
    }
    // Copies hold no copies of their own.
    copies.push_back(Image(copy.size(), copy.m_data->pixels, copy.dpi()));
    std::sort(copies.begin(), copies.end(), [](const Image& a, const Image& b) { return a.dpi() < b.dpi(); });
    Image result;
    result.m_data = std::make_shared<Data>(Data{m_data->size, m_data->pixels, m_data->dpi, std::move(copies), nullptr});
    return result;
}

const Image& Image::copyFor(int dpi) const
{
    const Image* best = this;
    if (!m_data)
        return *best;
    for (const Image& copy : m_data->copies) {
        const int distance = std::abs(copy.dpi() - dpi);
        const int bestDistance = std::abs(best->dpi() - dpi);
        if (distance < bestDistance || (distance == bestDistance && copy.dpi() > best->dpi()))
            best = &copy;
    }
    return *best;
}

ImageDrawing imageDrawing(const Image& image, Size target, int deviceDpi)
{
    const Image& copy = image.copyFor(deviceDpi);
    if (target != image.size())
        return {copy, ImageDrawing::Fit::Stretched};
    return {copy, copy.dpi() == deviceDpi ? ImageDrawing::Fit::PixelForPixel : ImageDrawing::Fit::Smoothed};
}

const std::vector<Image>& Image::copies() const
{
    static const std::vector<Image> none;
    return m_data ? m_data->copies : none;
}

} // namespace ui
