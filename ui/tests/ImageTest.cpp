// Bitmaps as the layer decodes them from BMP files: every depth a program's
// pictures come in, both row orders, and files that are not bitmaps it reads.

#include "ui/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void put16(std::string& file, std::size_t at, std::uint32_t value)
{
    file[at] = static_cast<char>(value & 0xFF);
    file[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& file, std::size_t at, std::uint32_t value)
{
    put16(file, at, value & 0xFFFF);
    put16(file, at + 2, value >> 16);
}

// A BMP file of width x height pixels at the given depth: indices (paletted
// depths) or colours 0xRRGGBB, rows top first, written bottom-up unless
// topDown.
std::string bmp(int width, int height, int bits, const std::vector<std::uint32_t>& values,
                const std::vector<std::uint32_t>& palette = {}, bool topDown = false)
{
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t pixelsAt = 14 + 40 + palette.size() * 4;
    std::string file(pixelsAt + stride * height, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, static_cast<std::uint32_t>(pixelsAt));
    put32(file, 14, 40);
    put32(file, 18, static_cast<std::uint32_t>(width));
    put32(file, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    put16(file, 26, 1);
    put16(file, 28, static_cast<std::uint32_t>(bits));
    put32(file, 46, static_cast<std::uint32_t>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i)
        put32(file, 54 + i * 4, palette[i]); // blue, green, red, 0: little-endian 0x00RRGGBB
    for (int y = 0; y < height; ++y) {
        const std::size_t row = pixelsAt + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = values[static_cast<std::size_t>(y * width + x)];
            if (bits >= 24) {
                for (int b = 0; b < bits / 8; ++b)
                    file[row + static_cast<std::size_t>(x * bits / 8 + b)] = static_cast<char>(b < 3 ? (v >> (8 * b)) & 0xFF : 0);
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                auto& byte = reinterpret_cast<unsigned char&>(file[row + bit / 8]);
                byte = static_cast<unsigned char>(byte | (v << (8 - bits - bit % 8)));
            }
        }
    }
    return file;
}

std::vector<std::uint32_t> pixelsOf(const ui::Image& image)
{
    return {image.pixels().begin(), image.pixels().end()};
}

TEST(Image, DecodesEveryDepthAndRowOrder)
{
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
    const std::vector<std::uint32_t> palette = {0x000000, 0x800080, 0xFFFF00, 0x00FFFF};
    const std::vector<std::uint32_t> indices = {1, 2, 3, 0, 3, 1};
    const std::vector<std::uint32_t> viaPalette = {0x800080, 0xFFFF00, 0x00FFFF, 0x000000, 0x00FFFF, 0x800080};
    const struct {
        const char* name;
        std::string file;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"24 bits", bmp(3, 2, 24, colours), colours},
        {"24 bits, top-down", bmp(3, 2, 24, colours, {}, true), colours},
        {"32 bits", bmp(3, 2, 32, colours), colours},
        {"8 bits", bmp(3, 2, 8, indices, palette), viaPalette},
        {"4 bits", bmp(3, 2, 4, indices, palette), viaPalette},
        {"1 bit", bmp(3, 2, 1, {1, 0, 1, 0, 0, 1}, {0x000000, 0xFFFFFF}),
         {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF}},
        // An index past the palette is black.
        {"index past the palette", bmp(3, 2, 4, {1, 9, 1, 1, 1, 1}, palette),
         {0x800080, 0x000000, 0x800080, 0x800080, 0x800080, 0x800080}},
    };
    for (const auto& c : cases) {
        const ui::Image image = ui::Image::fromBmp(c.file);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), (ui::Size{3, 2})) << c.name;
        EXPECT_EQ(pixelsOf(image), c.expected) << c.name;
        // The key colour is the bottom-left pixel.
        EXPECT_EQ(image.keyColour(), ui::colourOf(c.expected[3])) << c.name;
    }
}

TEST(Image, AnythingElseIsTheNullImage)
{
    const std::string good = bmp(3, 2, 24, std::vector<std::uint32_t>(6, 0xFFFFFF));
    std::string compressed = good;
    put32(compressed, 30, 1);
    std::string sixteen = good;
    put16(sixteen, 28, 16);
    std::string noWidth = good;
    put32(noWidth, 18, 0);
    std::string huge = good;
    put32(huge, 18, 1u << 20);
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not BM", "XX" + good.substr(2)},
        {"compressed", compressed},
        {"16 bits", sixteen},
        {"no width", noWidth},
        {"too wide", huge},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(ui::Image::fromBmp(c.file).isNull()) << c.name;
    // Every prefix of a good file is cut short somewhere: never read past it.
    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_TRUE(ui::Image::fromBmp(good.substr(0, length)).isNull()) << length << " bytes";
    EXPECT_FALSE(ui::Image::fromBmp(good).isNull());
}

TEST(Image, PixelsOutsideAreNothing)
{
    const ui::Image image({2, 2}, {1, 2, 3, 4});
    EXPECT_EQ(image.pixel({1, 1}), ui::colourOf(4));
    EXPECT_EQ(image.pixel({2, 0}), std::nullopt);
    EXPECT_EQ(image.pixel({0, -1}), std::nullopt);
    EXPECT_EQ(ui::Image().keyColour(), std::nullopt);
    EXPECT_TRUE(ui::Image().pixels().empty());
}

} // namespace
