// Between logical and device pixels, the pictures' sharper copies, and what a
// painter does with the scale that is left: the arithmetic every scaled
// window relies on, without a window system.

#include "Printers.h"

#include "ui/Image.h"
#include "ui/Resample.h"
#include "ui/Scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Densities[] = {96, 120, 144, 168, 192, 240, 288};

TEST(Scale, DeviceEdgesAndTheirWayBack)
{
    // The design's sizes at the scales the issue names, and halves rounded up.
    const struct {
        int dpi;
        int logical;
        int device;
    } cases[] = {
        {96, 394, 394}, {144, 394, 591}, {144, 318, 477}, {192, 394, 788}, {192, 318, 636},
        {144, 377, 566}, // 565.5: halves up
        {144, 1, 2},     {144, -1, -1}, // -1.5 up to -1
        {120, 2, 3},     // 2.5
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::Scale(c.dpi).toDevice(c.logical), c.device) << c.dpi << " " << c.logical;

    for (const int dpi : Densities) {
        SCOPED_TRACE(dpi);
        const ui::Scale scale(dpi);
        for (int v = -40; v <= 400; ++v) {
            // Every device pixel of a logical pixel's area goes back to it,
            // the one just before its area to the logical pixel before.
            const int first = scale.toDevice(v);
            const int next = scale.toDevice(v + 1);
            ASSERT_LE(first, next);
            for (int d = first; d < next; ++d)
                ASSERT_EQ(scale.toLogical(d), v) << d;
            ASSERT_EQ(scale.toLogical(first - 1), first == scale.toDevice(v - 1) ? v - 2 : v - 1);
        }
        // Rectangles that touch in logical pixels touch on the device.
        const ui::Rect left{3, 5, 17, 9};
        const ui::Rect right{20, 5, 11, 9};
        EXPECT_EQ(scale.toDevice(left).left + scale.toDevice(left).width, scale.toDevice(right).left);
        // A one-pixel line never vanishes from a density at or above 96.
        for (int v = 0; v < 200; ++v)
            ASSERT_GE(scale.toDevice(ui::Rect{v, v, 1, 1}).width, 1) << v;
        // A device length in logical pixels holds it.
        for (int d = 0; d < 300; ++d)
            ASSERT_GE(scale.lengthToLogical(d) * dpi, d * 96) << d;
    }
}

TEST(Scale, DeviceRectangleToTheLogicalPixelsCoveringIt)
{
    const ui::Scale scale(144);
    // Device 3..5 lies on logical pixels 2 (device 3) and 3 (device 4..5).
    EXPECT_EQ(scale.toLogical(ui::Rect{3, 0, 3, 1}), (ui::Rect{2, 0, 2, 1}));
    EXPECT_EQ(scale.toLogical(ui::Rect{0, 0, 591, 477}), (ui::Rect{0, 0, 394, 318}));
    EXPECT_EQ(scale.toLogical(ui::Rect{4, 4, 0, 3}), ui::Rect{});
}

ui::Image filled(ui::Size size, std::uint32_t pixel, int dpi = 96)
{
    return ui::Image(size, std::vector<std::uint32_t>(static_cast<std::size_t>(size.width * size.height), pixel), dpi);
}

TEST(Image, SharperCopiesOnlyOfTheMatchingSize)
{
    const ui::Image design = filled({5, 3}, 0x112233);
    const struct {
        const char* name;
        ui::Image copy;
        bool kept;
    } cases[] = {
        {"1.5 times, rounded up", filled({8, 5}, 1, 144), true},
        {"twice", filled({10, 6}, 2, 192), true},
        {"rounded down", filled({7, 4}, 3, 144), false},
        {"the design's own density", filled({5, 3}, 4, 96), false},
        {"the null image", ui::Image(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::Image with = design.withCopy(c.copy);
        EXPECT_EQ(with.copies().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(with.size(), design.size());
        EXPECT_EQ(with.pixel({0, 0}), design.pixel({0, 0}));
    }
    // A second copy of a density it has is left out too.
    const ui::Image once = design.withCopy(filled({10, 6}, 2, 192));
    EXPECT_EQ(once.withCopy(filled({10, 6}, 9, 192)).copies().size(), 1u);
}

TEST(Image, TheCopyNearestTheScreensDensity)
{
    const ui::Image all = filled({4, 4}, 0).withCopy(filled({8, 8}, 2, 192)).withCopy(filled({6, 6}, 1, 144));
    ASSERT_EQ(all.copies().size(), 2u);
    EXPECT_EQ(all.copies()[0].dpi(), 144); // least dense first
    const struct {
        int screen;
        int drawnFor;
    } cases[] = {{96, 96}, {110, 96}, {120, 144}, {144, 144}, {168, 192}, {192, 192}, {288, 192}};
    for (const auto& c : cases)
        EXPECT_EQ(all.copyFor(c.screen).dpi(), c.drawnFor) << c.screen;
    const ui::Image onlyTwice = filled({4, 4}, 0).withCopy(filled({8, 8}, 2, 192));
    EXPECT_EQ(onlyTwice.copyFor(144).dpi(), 192); // a tie: the denser
    EXPECT_TRUE(ui::Image().copyFor(192).isNull());
}

// What every painter draws of a picture: the nearest copy, one for one where
// it is the device's, smoothed where none is, stretched where the design
// stretches it.
TEST(Image, HowAPictureIsPutOnADevice)
{
    using Fit = ui::ImageDrawing::Fit;
    const ui::Image all = filled({4, 4}, 0).withCopy(filled({8, 8}, 2, 192)).withCopy(filled({6, 6}, 1, 144));
    const ui::Image onlyTwice = filled({4, 4}, 0).withCopy(filled({8, 8}, 2, 192));
    const struct {
        const char* name;
        const ui::Image& image;
        ui::Size target;
        int screen;
        int drawnFor;
        Fit fit;
    } cases[] = {
        {"at the design's density", all, {4, 4}, 96, 96, Fit::PixelForPixel},
        {"a copy for the screen", all, {4, 4}, 144, 144, Fit::PixelForPixel},
        {"twice", all, {4, 4}, 192, 192, Fit::PixelForPixel},
        {"between copies", all, {4, 4}, 120, 144, Fit::Smoothed},
        {"no copy for it", onlyTwice, {4, 4}, 144, 192, Fit::Smoothed},
        {"denser than every copy", all, {4, 4}, 288, 192, Fit::Smoothed},
        {"stretched at 96", all, {8, 6}, 96, 96, Fit::Stretched},
        {"stretched from the copy", all, {8, 6}, 192, 192, Fit::Stretched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::ImageDrawing drawing = ui::imageDrawing(c.image, c.target, c.screen);
        EXPECT_EQ(drawing.copy.dpi(), c.drawnFor);
        EXPECT_EQ(drawing.fit, c.fit);
    }
}

// A window's mapping, both ways, where the layer scales and where the window
// system does: the pointer goes back to the logical pixel painted on the
// device pixel under it, whichever of them hands it over.
TEST(WindowMapping, PointerToTheLogicalPixelPaintedUnderIt)
{
    using ui::Scaling;
    const struct {
        const char* name;
        Scaling scaling;
        int dpi;
        double x, y;
        ui::Point logical;
    } cases[] = {
        {"design's density", Scaling::ByLayer, 96, 319, 185, {319, 185}},
        {"device pixel 638 at 2x: the button's first", Scaling::ByLayer, 192, 638, 370, {319, 185}},
        {"device pixel 637 at 2x: before it", Scaling::ByLayer, 192, 637, 369, {318, 184}},
        {"479 at 1.5x: 319's first", Scaling::ByLayer, 144, 479, 278, {319, 185}},
        {"478 at 1.5x: still 318", Scaling::ByLayer, 144, 478, 277, {318, 184}},
        // Qt hands the device pixel over divided by its ratio.
        {"toolkit's 318.5 at 2x is device 637", Scaling::ByWindowSystem, 192, 318.5, 184.5, {318, 184}},
        {"toolkit's 319 at 2x", Scaling::ByWindowSystem, 192, 319, 185, {319, 185}},
        {"toolkit's 479 / 1.5", Scaling::ByWindowSystem, 144, 479 / 1.5, 278 / 1.5, {319, 185}},
        {"toolkit's 478 / 1.5", Scaling::ByWindowSystem, 144, 478 / 1.5, 277 / 1.5, {318, 184}},
        {"toolkit's 1x", Scaling::ByWindowSystem, 96, 319, 185, {319, 185}},
        {"left of the window", Scaling::ByWindowSystem, 192, -0.5, -1, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::WindowMapping(c.scaling, ui::Scale(c.dpi)).pointerFromWindow(c.x, c.y), c.logical);
    }
    // The pointer on every device pixel of a logical pixel painted there.
    for (const int dpi : Densities) {
        const ui::WindowMapping toolkit(Scaling::ByWindowSystem, ui::Scale(dpi));
        const ui::WindowMapping layer(Scaling::ByLayer, ui::Scale(dpi));
        for (int device = 0; device < 800; ++device) {
            const ui::Point expected = ui::Scale(dpi).toLogical(ui::Point{device, device});
            ASSERT_EQ(layer.pointerFromWindow(device, device), expected) << dpi << " " << device;
            const double ratio = dpi / 96.0;
            ASSERT_EQ(toolkit.pointerFromWindow(device / ratio, device / ratio), expected) << dpi << " " << device;
        }
    }
}

TEST(WindowMapping, WhatTheWindowSystemCountsIn)
{
    const ui::WindowMapping layer(ui::Scaling::ByLayer, ui::Scale(144));
    const ui::WindowMapping toolkit(ui::Scaling::ByWindowSystem, ui::Scale(144));
    EXPECT_EQ(layer.toWindow(ui::Size{377, 234}), (ui::Size{566, 351}));
    EXPECT_EQ(toolkit.toWindow(ui::Size{377, 234}), (ui::Size{377, 234}));
    EXPECT_EQ(layer.toWindow(ui::Rect{1, 1, 1, 1}), (ui::Rect{2, 2, 1, 1}));
    EXPECT_EQ(layer.fromWindow(ui::Rect{0, 0, 591, 477}), (ui::Rect{0, 0, 394, 318}));
    EXPECT_EQ(toolkit.fromWindow(ui::Rect{3, 4, 5, 6}), (ui::Rect{3, 4, 5, 6}));
    EXPECT_EQ(layer.paintScale().dpi(), 144);
    EXPECT_TRUE(toolkit.paintScale().isIdentity());
    // Measured on the device: the logical length that holds it, on both.
    EXPECT_EQ(layer.extentFromDevice(ui::Size{85, 19}), (ui::Size{57, 13}));
    EXPECT_EQ(toolkit.extentFromDevice(ui::Size{85, 19}), (ui::Size{57, 13}));
}

// Premultiplied colour channels and the coverage.
struct Premultiplied {
    int alpha, red, green, blue;
};
Premultiplied split(std::uint32_t pixel)
{
    return {static_cast<int>(pixel >> 24), static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
            static_cast<int>(pixel & 0xFF)};
}

TEST(Resample, TheKeyColourBecomesTransparencyWithoutAFringe)
{
    // A red disc's square on a white key, 6 x 6, smoothed to 9 x 9 and to 4 x 4.
    std::vector<std::uint32_t> pixels(36, 0xFFFFFF);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x)
            pixels[static_cast<std::size_t>(y * 6 + x)] = 0xFF0000;
    const ui::Image image({6, 6}, pixels);
    for (const ui::Size size : {ui::Size{9, 9}, ui::Size{4, 4}, ui::Size{6, 6}}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint32_t> keyed = ui::resampledPremultiplied(image, size, ui::Colour{255, 255, 255});
        ASSERT_EQ(keyed.size(), static_cast<std::size_t>(size.width * size.height));
        bool transparent = false;
        bool opaque = false;
        for (const std::uint32_t pixel : keyed) {
            const Premultiplied p = split(pixel);
            // Only red, at most as strong as its coverage: no white creeps in.
            EXPECT_EQ(p.green, 0);
            EXPECT_EQ(p.blue, 0);
            EXPECT_LE(p.red, p.alpha);
            transparent |= p.alpha == 0;
            opaque |= p.alpha == 255 && p.red == 255;
        }
        // Enlarged or kept, the corners stay clear (shrunk, the widened filter
        // reaches the disc from everywhere).
        if (size.width >= 6) {
            EXPECT_TRUE(transparent);
        }
        EXPECT_TRUE(opaque);
        // Without a key, white is a colour like any other, and all is opaque.
        for (const std::uint32_t pixel : ui::resampledPremultiplied(image, size, std::nullopt))
            EXPECT_EQ(split(pixel).alpha, 255);
    }
    // At its own size, unkeyed, the pixels stay as they are.
    const std::vector<std::uint32_t> same = ui::resampledPremultiplied(image, {6, 6}, std::nullopt);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(same[i], 0xFF000000u | pixels[i]) << i;
    EXPECT_TRUE(ui::resampledPremultiplied(ui::Image(), {3, 3}, std::nullopt).empty());
    EXPECT_TRUE(ui::resampledPremultiplied(image, {0, 3}, std::nullopt).empty());
}

} // namespace
