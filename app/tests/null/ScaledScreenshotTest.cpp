// Both windows painted on the null backend at 1, 1.5 and 2 times the design's
// density, in the scenes of ScreenshotScenes.h, and put beside the pictures
// that the Qt and Win32 screenshot tests keep: without a display, the shared
// scaling shows where every fill and picture lands on the device and which of
// a picture's copies it takes, and every colour the design fixes (the
// pictures, the table's header, cells and lines, the labels' aqua) must show
// as it is, pixel for pixel. Only the system's own colours, named in
// SystemColours, may stand for another, one each, and only its scroll bar is
// left out. Texts, whose glyphs the null backend does not draw, may show
// their ink within their boxes, in their colour and no other.

#include "NullProgram.h"

#include "../ScreenshotScenes.h"
#include "ui/Image.h"
#include "ui/Label.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The colours the platform gives, named: where the program draws in one, the
// kept picture shows whatever its system gives it, which differs from one
// system and theme to the next. These alone may stand for another colour,
// each for one colour all over a picture. The null backend paints each in a
// colour of its own that neither the design nor its pictures use, so that a
// fill or a text of the system's is known by its colour; every other colour
// is the design's, and must show as it is.
struct SystemPaint {
    ui::SystemColour colour;
    std::uint32_t painted; // what the null backend draws it in here
    const char* what;
};

constexpr SystemPaint SystemColours[] = {
    {ui::SystemColour::ButtonFace, 0x010101, "a form's face where no picture covers it"},
    {ui::SystemColour::WindowText, 0x010102, "the table's text"},
    {ui::SystemColour::Highlight, 0x010103, "the selected row"},
    {ui::SystemColour::HighlightedText, 0x010104, "the selected row's text"},
    {ui::SystemColour::EdgeShadow, 0x010105, "the table's sunken edge, outer top and left"},
    {ui::SystemColour::EdgeHighlight, 0x010106, "its outer bottom and right"},
    {ui::SystemColour::EdgeDarkShadow, 0x010107, "its inner top and left"},
    {ui::SystemColour::EdgeLight, 0x010108, "its inner bottom and right"},
};
// Beside them, the one control the system draws whole, in its own shapes as
// well as its colours, is left out: the table's vertical scroll bar.

const SystemPaint* systemPaint(std::uint32_t colour)
{
    for (const SystemPaint& paint : SystemColours) {
        if (paint.painted == colour)
            return &paint;
    }
    return nullptr;
}

// The system's colours as this test paints them, for a scope.
class SystemColoursPainted {
public:
    SystemColoursPainted()
    {
        std::map<ui::SystemColour, ui::Colour> colours;
        for (const SystemPaint& paint : SystemColours)
            colours[paint.colour] = ui::colourOf(paint.painted);
        ui::null::setSystemColours(std::move(colours));
    }
    ~SystemColoursPainted() { ui::null::setSystemColours({}); }
    SystemColoursPainted(const SystemColoursPainted&) = delete;
    SystemColoursPainted& operator=(const SystemColoursPainted&) = delete;
};

// What a device pixel must show, as far as the null backend knows it: a fill
// of a colour, a picture's own pixel (any of a few, where the picture is
// stretched and the toolkits pick their nearest pixel each its own way), or
// nothing known where the test leaves it out. Over either, a text's ink may
// show (see Raster::drawText()).
// What a picture's pixel may show: at most the four nearest of a stretched
// picture, kept in place, since every pixel of a window has its own.
struct Candidates {
    std::array<std::uint32_t, 4> values {};
    std::size_t count = 0;

    void push_back(std::uint32_t value) { values[count++] = value; }
    const std::uint32_t* begin() const { return values.data(); }
    const std::uint32_t* end() const { return values.data() + count; }
    std::uint32_t front() const { return values[0]; }
    bool empty() const { return count == 0; }
};

struct Expected {
    enum class Kind { Undrawn, LeftOut, Fill, Pixels } kind = Kind::Undrawn;
    std::uint32_t fill = 0;
    Candidates pixels;
    std::optional<std::uint32_t> ink;
};

class Raster {
public:
    explicit Raster(ui::Size size)
        : m_size(size)
        , m_expected(static_cast<std::size_t>(size.width * size.height))
    {
    }

    void draw(const Drawing& drawing) { draw(drawing, drawing.area.intersected(drawing.clip)); }

    // A label's text, in the box the label's device place gives it, the
    // label aligned to the side given.
    void drawLabelText(const Drawing& drawing, ui::Label::Alignment alignment)
    {
        // A label sizes itself to its text as the backend measures it
        // (Label::adjustBounds()), from the edge it is aligned to, and cuts
        // the text at its edges. The toolkits' faces advance further than
        // the null backend's half a character height: Qt's count digit at
        // 1x and the Windows one at 1.5x and 2x by a pixel, the credit line
        // at 2x by 7 of 254 device pixels on both. Their labels, and so the
        // texts' boxes, reach that much further than the null backend's, on
        // the side away from the aligned edge. On that side alone the box
        // runs on by one character of the null measure, and what shows
        // there is held to the same rule as in the box.
        const int advance = (drawing.font.pixelHeight + 1) / 2;
        ui::Rect box = drawing.area.intersected(drawing.clip);
        box.width += advance;
        if (alignment == ui::Label::Alignment::Right)
            box.left -= advance;
        draw(drawing, box);
    }

    // What the system draws whole, the scroll bar.
    void leaveOut(const ui::Rect& area)
    {
        for (int y = area.top; y < area.top + area.height; ++y) {
            for (int x = area.left; x < area.left + area.width; ++x) {
                if (inside(x, y))
                    m_expected[static_cast<std::size_t>(y * m_size.width + x)] = {Expected::Kind::LeftOut, 0, {}, {}};
            }
        }
    }

    const Expected& at(int x, int y) const { return m_expected[static_cast<std::size_t>(y * m_size.width + x)]; }

private:
    void draw(const Drawing& drawing, const ui::Rect& area)
    {
        for (int y = area.top; y < area.top + area.height; ++y) {
            for (int x = area.left; x < area.left + area.width; ++x) {
                if (!inside(x, y))
                    continue;
                Expected& pixel = m_expected[static_cast<std::size_t>(y * m_size.width + x)];
                switch (drawing.kind) {
                case Drawing::Kind::Fill:
                    pixel = {Expected::Kind::Fill, ui::pixelOf(drawing.colour), {}, {}};
                    break;
                case Drawing::Kind::Text:
                    drawText(drawing, pixel);
                    break;
                case Drawing::Kind::Image:
                    drawImagePixel(drawing, x, y, pixel);
                    break;
                }
            }
        }
    }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_size.width && y < m_size.height; }

    // The null backend draws no glyphs, and the toolkits' faces put theirs
    // each in its own pixels: within a text's own box (cut by its clip) a
    // pixel may show the text's colour over what lies beneath, in any part,
    // no more. What lies beneath stays as it is everywhere else in the box.
    static void drawText(const Drawing& drawing, Expected& pixel)
    {
        pixel.ink = ui::pixelOf(drawing.colour);
    }

    static void drawImagePixel(const Drawing& drawing, int x, int y, Expected& pixel)
    {
        const ui::Image& copy = drawing.image;
        const ui::Size size = copy.size();
        const int dx = x - drawing.area.left;
        const int dy = y - drawing.area.top;
        Candidates candidates;
        switch (drawing.fit) {
        case ui::ImageDrawing::Fit::PixelForPixel:
            if (dx >= size.width || dy >= size.height)
                return;
            candidates.push_back(copy.pixels()[static_cast<std::size_t>(dy * size.width + dx)]);
            break;
        case ui::ImageDrawing::Fit::Stretched: {
            const auto nearest = [](int d, int from, int to) {
                return std::array<int, 2> {d * from / to, (2 * d + 1) * from / (2 * to)};
            };
            for (const int sy : nearest(dy, size.height, drawing.area.height)) {
                for (const int sx : nearest(dx, size.width, drawing.area.width))
                    candidates.push_back(copy.pixels()[static_cast<std::size_t>(sy * size.width + sx)]);
            }
            break;
        }
        case ui::ImageDrawing::Fit::Smoothed:
            // Blended over what lies beneath by each backend's own rounding.
            // No scene draws one today: expectAsKept() fails where one is.
            pixel = {Expected::Kind::LeftOut, 0, {}, {}};
            return;
        }
        if (drawing.transparent) {
            const std::uint32_t key = ui::pixelOf(*drawing.transparent);
            Candidates opaque;
            for (const std::uint32_t candidate : candidates) {
                if (candidate != key)
                    opaque.push_back(candidate);
            }
            candidates = opaque;
            if (candidates.empty())
                return; // left out: what lies beneath shows
        }
        pixel = {Expected::Kind::Pixels, 0, candidates, {}};
    }

    ui::Size m_size;
    std::vector<Expected> m_expected;
};

int channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>(pixel >> shift & 0xFF);
}

// Whether shown is what a glyph's ink of that colour, covering any part of
// the pixel, leaves over beneath: each channel between the two, as both
// grey and sub-pixel smoothing blend.
bool inkOver(std::uint32_t beneath, std::uint32_t ink, std::uint32_t shown)
{
    for (const int shift : {16, 8, 0}) {
        const int low = std::min(channel(beneath, shift), channel(ink, shift));
        const int high = std::max(channel(beneath, shift), channel(ink, shift));
        if (channel(shown, shift) < low || channel(shown, shift) > high)
            return false;
    }
    return true;
}

// The pixels where the kept picture differs from what the null backend drew,
// with the first of them described.
struct Comparison {
    int compared = 0;
    int leftOut = 0;
    int differing = 0;
    std::string first;
    std::string systemColours; // what each of the system's stood for
};

std::string hex(std::uint32_t pixel)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06X", pixel);
    return text;
}

class Comparer {
public:
    Comparer(const Raster& raster, const Picture& kept) : m_raster(raster), m_kept(kept) {}

    Comparison run()
    {
        learnSystemColours();
        Comparison result;
        for (int y = 0; y < m_kept.height; ++y) {
            for (int x = 0; x < m_kept.width; ++x) {
                const Expected& expected = m_raster.at(x, y);
                if (expected.kind == Expected::Kind::LeftOut) {
                    ++result.leftOut;
                    continue;
                }
                ++result.compared;
                const std::uint32_t shown = m_kept.at(x, y);
                if (!matches(expected, shown) && result.differing++ == 0)
                    result.first = describe(x, y, expected, shown);
            }
        }
        for (const auto& [painted, stood] : m_system)
            result.systemColours += std::string(" ") + systemPaint(painted)->what + " " + hex(stood) + ";";
        return result;
    }

private:
    // Each system colour stands for the one colour the kept picture shows
    // for it where no text lies over it; a text's ink in one, for the colour
    // of its most strongly inked pixel, the one from which all its others are
    // blends toward what lies beneath.
    void learnSystemColours()
    {
        std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> inked; // beneath, shown
        for (int y = 0; y < m_kept.height; ++y) {
            for (int x = 0; x < m_kept.width; ++x) {
                const Expected& expected = m_raster.at(x, y);
                if (expected.kind == Expected::Kind::Fill && !expected.ink && systemPaint(expected.fill))
                    m_system.try_emplace(expected.fill, m_kept.at(x, y));
            }
        }
        for (int y = 0; y < m_kept.height; ++y) {
            for (int x = 0; x < m_kept.width; ++x) {
                const Expected& expected = m_raster.at(x, y);
                if (!expected.ink || !systemPaint(*expected.ink))
                    continue;
                const std::uint32_t shown = m_kept.at(x, y);
                const Candidates below = beneath(expected);
                if (std::find(below.begin(), below.end(), shown) == below.end())
                    inked[*expected.ink].emplace_back(below.front(), shown);
            }
        }
        for (const auto& [ink, pixels] : inked) {
            const auto distance = [](std::uint32_t a, std::uint32_t b) {
                int sum = 0;
                for (const int shift : {16, 8, 0})
                    sum += std::abs(channel(a, shift) - channel(b, shift));
                return sum;
            };
            const auto strongest = std::max_element(pixels.begin(), pixels.end(), [&](const auto& a, const auto& b) {
                return distance(a.first, a.second) < distance(b.first, b.second);
            });
            m_system.try_emplace(ink, strongest->second);
        }
    }

    std::uint32_t standing(std::uint32_t colour) const
    {
        const auto found = m_system.find(colour);
        return found == m_system.end() ? colour : found->second;
    }

    // What lies beneath a pixel, as the kept picture may show it.
    Candidates beneath(const Expected& expected) const
    {
        if (expected.kind != Expected::Kind::Fill)
            return expected.pixels;
        Candidates fill;
        fill.push_back(standing(expected.fill));
        return fill;
    }

    bool matches(const Expected& expected, std::uint32_t shown) const
    {
        if (expected.kind == Expected::Kind::Undrawn)
            return false;
        // Asked of every pixel: no list of what lies beneath is made here.
        const auto over = [&](std::uint32_t below) {
            return shown == below || (expected.ink && inkOver(below, standing(*expected.ink), shown));
        };
        if (expected.kind == Expected::Kind::Fill)
            return over(standing(expected.fill));
        return std::any_of(expected.pixels.begin(), expected.pixels.end(), over);
    }

    std::string describe(int x, int y, const Expected& expected, std::uint32_t shown) const
    {
        std::string text = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + hex(shown) + " shown, ";
        switch (expected.kind) {
        case Expected::Kind::Undrawn:
            return text + "nothing drawn";
        case Expected::Kind::LeftOut:
            return text + "left out";
        case Expected::Kind::Fill:
            if (const SystemPaint* paint = systemPaint(expected.fill))
                text += std::string("the system's colour for ") + paint->what + ", standing for " +
                        hex(standing(expected.fill));
            else
                text += "a fill of " + hex(expected.fill);
            break;
        case Expected::Kind::Pixels:
            text += "a picture's " + hex(expected.pixels.front());
            break;
        }
        if (expected.ink)
            text += " under ink of " + hex(standing(*expected.ink));
        return text + " drawn";
    }

    const Raster& m_raster;
    const Picture& m_kept;
    std::map<std::uint32_t, std::uint32_t> m_system; // painted, stood for
};

// The label whose text the null backend drew in box (device pixels): a
// label draws its text in its whole place.
const ui::Label* labelAt(const ui::Form& form, const ui::Rect& box)
{
    const ui::null::NullWindow& window = ui::null::window(form);
    for (const auto& element : form.elements()) {
        const auto* label = dynamic_cast<const ui::Label*>(element.get());
        if (label && !label->isHidden() && window.mapping().toWindow(label->geometry()) == box)
            return label;
    }
    return nullptr;
}

// A window as the null backend paints it at its scale, beside the kept
// picture.
void expectAsKept(const ui::Form& form, const std::string& kept)
{
    ui::null::NullWindow& window = ui::null::window(form);
    const Picture picture = loadPng(std::string(GOLDEN_DIR) + "/" + kept);
    ASSERT_GT(picture.width, 0) << "no kept picture " << kept;
    const ui::Size size = window.sizeOnScreen();
    ASSERT_EQ(picture.width, size.width);
    ASSERT_EQ(picture.height, size.height);
    Raster raster(size);
    const ui::null::RecordingPainter painted = window.paint(ui::Rect{0, 0, window.size.width, window.size.height});
    for (const Drawing& drawing : painted.drawings()) {
        const ui::Label* label = drawing.kind == Drawing::Kind::Text ? labelAt(form, drawing.area) : nullptr;
        if (label)
            raster.drawLabelText(drawing, label->alignment());
        else
            raster.draw(drawing);
    }
    int scrollBars = 0;
    for (const ui::null::NullScrollBar* bar : window.scrollBars) {
        if (!bar->visible)
            continue;
        const ui::Rect area = window.mapping().toWindow(bar->area).intersected({0, 0, size.width, size.height});
        raster.leaveOut(area);
        scrollBars += area.width * area.height;
    }
    const Comparison result = Comparer(raster, picture).run();
    // Much of a window is fills and pictures.
    EXPECT_GT(result.compared, size.width * size.height / 3);
    // Every pixel but the scroll bar's.
    EXPECT_EQ(result.leftOut, scrollBars) << kept << ": a smoothed picture, which the comparison does not model";
    EXPECT_EQ(result.differing, 0) << kept << ": " << result.differing << " pixels differ, the first at "
                                   << result.first << "; the system's colours:" << result.systemColours;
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
        const SystemColoursPainted systemColours;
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
        expectAsKept(*Form1, keptName(c, screenshots::MainScene));
        ASSERT_TRUE(program.whileInformationOpen([&] {
            program.hover2({200, 100});
            program.hover2(tamselplaces::ReturnButton);
            ASSERT_TRUE(program.returnButtonShown());
            expectAsKept(*Form2, keptName(c, screenshots::InformationScene));
        }));
    });
}

TEST_F(ScaledScreenshots, MainWindowSmall)
{
    atEachDensity(screenshots::SmallScene, screenshots::makeSmallFolder, [](Program&, const Case& c) {
        expectAsKept(*Form1, keptName(c, screenshots::SmallScene));
    });
}

} // namespace
