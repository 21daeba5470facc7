// Both windows painted on the null backend at 1, 1.5 and 2 times the design's
// density, in the scenes of ScreenshotScenes.h, and put beside the pictures
// that the Qt and Win32 screenshot tests keep: without a display, the shared
// scaling shows where every fill and picture lands on the device and which of
// a picture's copies it takes. What the null backend cannot draw (texts, the
// system's scroll bar, smoothing) is left out of the comparison, and the
// system's colours, which differ from one system to the next, need only
// stand for one colour each.

#include "NullProgram.h"

#include "../ScreenshotScenes.h"
#include "ui/Image.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using tamseltest::Program;
using ui::null::Drawing;

// Pixels as 0x00RRGGBB, rows top first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture loadPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.pixels.reserve(bytes.size() / 3);
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        picture.pixels.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    return picture;
}

// What a device pixel must show, as far as the null backend knows it: a fill
// of a colour (the system's, which stands for whatever the kept picture's
// system gives), a picture's own pixel (any of a few, where the picture is
// stretched and the toolkits pick their nearest pixel each its own way), or
// nothing known.
struct Expected {
    enum class Kind { Unknown, Fill, Pixels } kind = Kind::Unknown;
    std::uint32_t fill = 0;
    std::vector<std::uint32_t> pixels;
};

class Raster {
public:
    explicit Raster(ui::Size size)
        : m_size(size)
        , m_expected(static_cast<std::size_t>(size.width * size.height))
    {
    }

    void draw(const Drawing& drawing)
    {
        const ui::Rect area = drawing.kind == Drawing::Kind::Text ? textArea(drawing) : drawing.area.intersected(drawing.clip);
        for (int y = area.top; y < area.top + area.height; ++y) {
            for (int x = area.left; x < area.left + area.width; ++x) {
                if (x < 0 || y < 0 || x >= m_size.width || y >= m_size.height)
                    continue;
                Expected& pixel = m_expected[static_cast<std::size_t>(y * m_size.width + x)];
                switch (drawing.kind) {
                case Drawing::Kind::Fill:
                    pixel = {Expected::Kind::Fill, ui::pixelOf(drawing.colour), {}};
                    break;
                case Drawing::Kind::Text:
                    pixel = {};
                    break;
                case Drawing::Kind::Image:
                    drawImagePixel(drawing, x, y, pixel);
                    break;
                }
            }
        }
    }

    // The scroll bar is the system's own control.
    void leaveOut(const ui::Rect& area)
    {
        Drawing unknown;
        unknown.kind = Drawing::Kind::Text;
        unknown.area = area;
        unknown.clip = area;
        draw(unknown);
    }

    const Expected& at(int x, int y) const { return m_expected[static_cast<std::size_t>(y * m_size.width + x)]; }

private:
    // What a text may cover: the null backend's measure is not the
    // toolkits', and a label sized by it lies a little otherwise; a text's
    // ink may reach its font's height further on either side.
    static ui::Rect textArea(const Drawing& drawing)
    {
        const int slack = drawing.font.pixelHeight;
        const ui::Rect clip{drawing.clip.left - slack, drawing.clip.top, drawing.clip.width + 2 * slack,
                            drawing.clip.height};
        const ui::Rect box{drawing.area.left - slack, drawing.area.top, drawing.area.width + 2 * slack,
                           drawing.area.height};
        return box.intersected(clip);
    }

    static void drawImagePixel(const Drawing& drawing, int x, int y, Expected& pixel)
    {
        const ui::Image& copy = drawing.image;
        const ui::Size size = copy.size();
        const int dx = x - drawing.area.left;
        const int dy = y - drawing.area.top;
        std::vector<std::uint32_t> candidates;
        switch (drawing.fit) {
        case ui::ImageDrawing::Fit::PixelForPixel:
            if (dx >= size.width || dy >= size.height)
                return;
            candidates.push_back(copy.pixels()[static_cast<std::size_t>(dy * size.width + dx)]);
            break;
        case ui::ImageDrawing::Fit::Stretched: {
            const auto nearest = [](int d, int from, int to) {
                return std::vector<int>{d * from / to, (2 * d + 1) * from / (2 * to)};
            };
            for (const int sy : nearest(dy, size.height, drawing.area.height)) {
                for (const int sx : nearest(dx, size.width, drawing.area.width))
                    candidates.push_back(copy.pixels()[static_cast<std::size_t>(sy * size.width + sx)]);
            }
            break;
        }
        case ui::ImageDrawing::Fit::Smoothed:
            pixel = {};
            return;
        }
        if (drawing.transparent) {
            const std::uint32_t key = ui::pixelOf(*drawing.transparent);
            std::erase(candidates, key);
            if (candidates.empty())
                return; // left out: what lies beneath shows
        }
        pixel = {Expected::Kind::Pixels, 0, std::move(candidates)};
    }

    ui::Size m_size;
    std::vector<Expected> m_expected;
};

// The pixels where the kept picture differs from what the null backend drew,
// with the first of them described.
struct Comparison {
    int compared = 0;
    int differing = 0;
    std::string first;
};

Comparison compare(const Raster& raster, const Picture& kept)
{
    Comparison result;
    // Each system colour stands for the one colour the kept picture's system
    // gives it.
    std::map<std::uint32_t, std::uint32_t> systemColours;
    for (int y = 0; y < kept.height; ++y) {
        for (int x = 0; x < kept.width; ++x) {
            const Expected& expected = raster.at(x, y);
            const std::uint32_t shown = kept.at(x, y);
            bool same = true;
            switch (expected.kind) {
            case Expected::Kind::Unknown:
                continue;
            case Expected::Kind::Fill:
                // The design's own colours stand as they are.
                same = shown == expected.fill || systemColours.try_emplace(expected.fill, shown).first->second == shown;
                break;
            case Expected::Kind::Pixels:
                same = std::find(expected.pixels.begin(), expected.pixels.end(), shown) != expected.pixels.end();
                break;
            }
            ++result.compared;
            if (!same && result.differing++ == 0) {
                char seen[96];
                std::snprintf(seen, sizeof seen, "(%d, %d): %06X shown, %s %06X drawn", x, y, shown,
                              expected.kind == Expected::Kind::Fill ? "a fill of" : "a picture's",
                              expected.kind == Expected::Kind::Fill ? expected.fill : expected.pixels.front());
                result.first = seen;
            }
        }
    }
    return result;
}

// A window as the null backend paints it at its scale, beside the kept
// picture.
void expectAsKept(ui::null::NullWindow& window, const std::string& kept)
{
    const Picture picture = loadPng(std::string(GOLDEN_DIR) + "/" + kept);
    ASSERT_GT(picture.width, 0) << "no kept picture " << kept;
    const ui::Size size = window.sizeOnScreen();
    ASSERT_EQ(picture.width, size.width);
    ASSERT_EQ(picture.height, size.height);
    Raster raster(size);
    const ui::null::RecordingPainter painted = window.paint();
    for (const Drawing& drawing : painted.drawings())
        raster.draw(drawing);
    for (const ui::null::NullScrollBar* bar : window.scrollBars) {
        if (bar->visible)
            raster.leaveOut(window.mapping().toWindow(bar->area));
    }
    const Comparison result = compare(raster, picture);
    // Much of a window is fills and pictures.
    EXPECT_GT(result.compared, size.width * size.height / 3);
    EXPECT_EQ(result.differing, 0) << kept << ": the first at " << result.first;
}

struct Case {
    int dpi;
    const char* kept; // the kept picture's name before the scene's
    const char* suffix;
};

constexpr Case Cases[] = {
    {96, "qt-", ""},
    {96, "windows-", ""},
    {144, "windows-", "@1.5x"},
    {192, "windows-", "@2x"},
    // Qt scales by itself (platform::scaling()): at 1.5 it stretches the
    // background from its own fractional edges, which the layer's Scale
    // does not model; at 2 every edge is whole.
    {192, "qt-", "@2x"},
};

std::string keptName(const Case& c, const char* scene)
{
    return std::string(c.kept) + scene + c.suffix + ".png";
}

// The program in a game folder that makeFolder makes, its windows on a screen
// of each case's density, handed to body.
template <typename Body>
void atEachDensity(const char* scene, void (*makeFolder)(const fixtures::TempFolder&), Body body)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(keptName(c, scene));
        fixtures::TempFolder game;
        makeFolder(game);
        Program program(game);
        program.window1().changeScale(ui::Scale(c.dpi));
        program.window2().changeScale(ui::Scale(c.dpi));
        body(program, c);
    }
}

class ScaledScreenshots : public uitest::NullTest {};

TEST_F(ScaledScreenshots, MainWindowAndInformationWindow)
{
    atEachDensity(screenshots::MainScene, screenshots::makeDemoFolder, [](Program& program, const Case& c) {
        program.doubleClickRow(screenshots::ToggledRow);
        expectAsKept(program.window1(), keptName(c, screenshots::MainScene));
        ASSERT_TRUE(program.whileInformationOpen([&] {
            program.hover2({200, 100});
            program.hover2(tamselplaces::ReturnButton);
            ASSERT_TRUE(program.returnButtonShown());
            expectAsKept(program.window2(), keptName(c, screenshots::InformationScene));
        }));
    });
}

TEST_F(ScaledScreenshots, MainWindowSmall)
{
    atEachDensity(screenshots::SmallScene, screenshots::makeSmallFolder, [](Program& program, const Case& c) {
        expectAsKept(program.window1(), keptName(c, screenshots::SmallScene));
    });
}

} // namespace
