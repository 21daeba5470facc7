// The Win32 backend's painter on a GDI device context, and the platform's
// services that GDI and the system answer: text measure, the character set,
// resources and fonts. The system's colours are seen where they show, in the
// grid's test (Win32GridTest.cpp).

#include "Win32TestSupport.h"

#include "ui/Image.h"
#include "ui/Platform.h"
#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32FaceChoice.h"
#include "ui/win32/Win32Fonts.h"
#include "ui/win32/Win32Painter.h"
#include "ui/win32/Win32Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ui::win32::Win32Painter;

constexpr ui::Colour Red{255, 0, 0};
constexpr ui::Colour Green{0, 255, 0};
constexpr ui::Colour Blue{0, 0, 255};
constexpr ui::Colour White{255, 255, 255};
constexpr ui::Colour Grey{128, 128, 128};
constexpr ui::Colour Aqua{0, 255, 255};

const ui::Font Sans{"Arial", 19, ui::FontWeight::Regular, {}};

// 4 x 4: a white frame around red, green, blue and red pixels; the bottom-left
// pixel, the key colour, is white.
ui::Image framedImage()
{
    const std::uint32_t W = ui::pixelOf(White), R = ui::pixelOf(Red), G = ui::pixelOf(Green), B = ui::pixelOf(Blue);
    return ui::Image({4, 4}, {W, W, W, W, W, R, G, W, W, B, R, W, W, W, W, W});
}

TEST(Win32Painter, OriginAndClipKeptInPairs)
{
    uitest::Canvas canvas(40, 30, White);
    {
        Win32Painter painter(canvas.dc(), {0, 0, 40, 30});
        painter.fillRect({0, 0, 40, 30}, Grey);
        {
            ui::PainterState outer(painter);
            painter.translate({10, 5});
            painter.clipTo({0, 0, 8, 6});
            EXPECT_EQ(painter.clipBounds(), (ui::Rect{0, 0, 8, 6}));
            painter.fillRect({-5, -5, 100, 100}, Red);
            {
                ui::PainterState inner(painter);
                painter.translate({2, 2});
                EXPECT_EQ(painter.clipBounds(), (ui::Rect{-2, -2, 8, 6}));
                painter.clipTo({0, 0, 2, 2});
                painter.fillRect({0, 0, 40, 40}, Blue);
            }
            EXPECT_EQ(painter.clipBounds(), (ui::Rect{0, 0, 8, 6}));
        }
        EXPECT_EQ(painter.clipBounds(), (ui::Rect{0, 0, 40, 30}));
        painter.fillRect({30, 20, 5, 5}, Green);
    }
    const uitest::Pixels pixels = canvas.pixels();
    EXPECT_EQ(pixels.at(9, 5), Grey);
    EXPECT_EQ(pixels.at(10, 5), Red);
    EXPECT_EQ(pixels.at(17, 10), Red);
    EXPECT_EQ(pixels.at(18, 10), Grey);
    EXPECT_EQ(pixels.at(10, 11), Grey);
    EXPECT_EQ(pixels.at(12, 7), Blue);
    EXPECT_EQ(pixels.at(13, 8), Blue);
    EXPECT_EQ(pixels.at(14, 9), Red);
    EXPECT_EQ(pixels.at(30, 20), Green);
    EXPECT_EQ(pixels.at(29, 20), Grey);

    // The context is as it was: origin, clip, colours and objects.
    POINT origin{-1, -1};
    GetWindowOrgEx(canvas.dc(), &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(canvas.dc(), clip), 0);
    DeleteObject(clip);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
}

// A painter paints only the area it is given, as a paint's dirty area.
TEST(Win32Painter, PaintsOnlyItsArea)
{
    uitest::Canvas canvas(20, 20, White);
    {
        Win32Painter painter(canvas.dc(), {5, 6, 4, 3});
        EXPECT_EQ(painter.clipBounds(), (ui::Rect{5, 6, 4, 3}));
        painter.fillRect({0, 0, 20, 20}, Red);
        painter.drawImage(framedImage(), {0, 0, 20, 20}, std::nullopt);
    }
    const uitest::Pixels pixels = canvas.pixels();
    int painted = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            painted += pixels.at(x, y) != White;
    }
    EXPECT_EQ(painted, 4 * 3);
    EXPECT_EQ(pixels.at(5, 6), Red); // the image's red pixel, five times as large
    EXPECT_EQ(pixels.at(8, 8), Red);
}

TEST(Win32Painter, TextInItsColourWithNoBackgroundCutAtTheBox)
{
    const ui::Rect box{10, 5, 60, 16};
    uitest::Canvas canvas(200, 40, Blue);
    {
        Win32Painter painter(canvas.dc(), {0, 0, 200, 40});
        painter.drawText(box, "WWWWWWWWWWWWWWWWWWWW", Sans, Aqua);
    }
    const uitest::Pixels pixels = canvas.pixels();
    int aqua = 0;
    int outside = 0;
    int lastColumn = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const ui::Colour c = pixels.at(x, y);
            aqua += c == Aqua;
            outside += !box.contains(ui::Point{x, y}) && c != Blue;
            lastColumn += x == box.right() && c != Blue;
        }
    }
    EXPECT_GT(aqua, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(lastColumn, 0); // the text went on beyond the box
}

TEST(Win32Painter, ImagesUnscaledStretchedAndKeyed)
{
    const ui::Image image = framedImage();
    const struct {
        const char* name;
        ui::Rect target;
        bool keyed;
        std::vector<std::pair<ui::Point, ui::Colour>> expected;
    } cases[] = {
        {"unscaled", {2, 3, 4, 4}, false,
         {{{2, 3}, White}, {{3, 4}, Red}, {{4, 4}, Green}, {{3, 5}, Blue}, {{5, 6}, White}, {{6, 6}, Grey}}},
        {"stretched to the nearest pixel", {0, 0, 20, 20}, false,
         {{{0, 0}, White}, {{5, 5}, Red}, {{9, 9}, Red}, {{10, 5}, Green}, {{14, 9}, Green}, {{5, 10}, Blue},
          {{19, 19}, White}, {{20, 20}, Grey}}},
        {"keyed", {2, 3, 4, 4}, true, {{{2, 3}, Grey}, {{3, 4}, Red}, {{4, 4}, Green}, {{5, 6}, Grey}}},
        {"keyed and stretched", {0, 0, 20, 20}, true,
         {{{0, 0}, Grey}, {{4, 4}, Grey}, {{5, 5}, Red}, {{14, 9}, Green}, {{5, 14}, Blue}, {{15, 15}, Grey}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::Canvas canvas(30, 30, Grey);
        {
            Win32Painter painter(canvas.dc(), {0, 0, 30, 30});
            painter.drawImage(image, c.target, c.keyed ? image.keyColour() : std::nullopt);
        }
        const uitest::Pixels pixels = canvas.pixels();
        for (const auto& [point, colour] : c.expected)
            EXPECT_EQ(pixels.at(point.x, point.y), colour) << point;
    }
    // The bitmap is made once and kept with the image's pixels.
    const ui::Image::Cache* made = image.cache();
    EXPECT_NE(made, nullptr);
    uitest::Canvas canvas(4, 4);
    Win32Painter(canvas.dc(), {0, 0, 4, 4}).drawImage(image, {0, 0, 4, 4}, std::nullopt);
    EXPECT_EQ(image.cache(), made);
}

ui::Size extentAt96(const ui::Font& font, std::string_view text)
{
    return ui::win32::textExtent(font, text, ui::Scale());
}

// A negative lfHeight: the character height in pixels; the line is taller
// than the characters.
TEST(Win32Platform, TextExtentInTheFont)
{
    for (const int pixels : {12, 19, 30}) {
        SCOPED_TRACE(pixels);
        const ui::Size extent = extentAt96({"Arial", pixels, ui::FontWeight::Regular, {}}, "POD Files");
        EXPECT_GE(extent.height, pixels);
        EXPECT_LE(extent.height, pixels * 3 / 2);
    }
    const int regular = extentAt96(Sans, "POD Files Mounted...").width;
    EXPECT_GT(extentAt96({"Arial", 19, ui::FontWeight::Bold, {}}, "POD Files Mounted...").width, regular);
    EXPECT_GT(extentAt96(Sans, "1234").width, 3 * extentAt96(Sans, "1").width);
    EXPECT_EQ(extentAt96(Sans, "").width, 0);
}

// What depends on the system's ANSI code page is the suite Win32CodePage,
// which the run where it is Windows-1251 (TAMSEL_TEST_CODE_PAGE=1251) runs
// alone: the rest is the same in any code page.

// Texts are measured as the painter decodes them: in the system's code page.
TEST(Win32CodePage, TextMeasuredAsTheSystemDecodesIt)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontW(-19, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, ANTIALIASED_QUALITY,
                             0, L"Arial");
    HGDIOBJ previous = SelectObject(dc, font);
    // In the system's code page: the euro sign and S caron in Windows-1252,
    // other letters in another.
    wchar_t decoded[2] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80\x8A", 2, decoded, 2), 2);
    SIZE expected{};
    GetTextExtentPoint32W(dc, decoded, 2, &expected);
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    EXPECT_EQ(extentAt96(Sans, "\x80\x8A").width, expected.cx);
}

// The face for a character height from what the system has of "MS Sans
// Serif": its raster sizes (character heights 11, 13, 16, 19, 24 and 32 in
// the 8- to 24-point sizes of Windows' sserife.fon; 11, 13 and 16 in Wine's),
// an outline face of its own name, its successor "Microsoft Sans Serif"
// (Windows), or nothing (the stand-in draws).
TEST(Win32Fonts, FaceChoiceFromTheSystemsAnswers)
{
    using ui::win32::FaceKind;
    using ui::win32::SystemFaces;
    const std::vector<int> sizes{11, 13, 16, 19, 24, 32};
    const SystemFaces windows{sizes, false, true};
    const SystemFaces wineFonts{{11, 13, 16}, false, false};
    const SystemFaces outlineToo{sizes, true, false};
    const SystemFaces bare{};
    // The character height on the device, and the design's (at 96).
    const struct {
        const char* name;
        int height;
        int design;
        SystemFaces system;
        bool standIn;
        FaceKind face;
    } cases[] = {
        {"a label at 96: its own raster size", 19, 19, windows, true, FaceKind::Raster},
        {"the table at 96: the size one pixel short", 12, 12, windows, true, FaceKind::Raster},
        {"a label at 144: no raster size, the successor", 29, 19, windows, true, FaceKind::Successor},
        {"the table at 144", 18, 12, windows, true, FaceKind::Successor},
        {"the table at 192: a raster size again", 24, 12, windows, true, FaceKind::Raster},
        {"never a larger raster size", 18, 12, SystemFaces{{19}, false, true}, true, FaceKind::Successor},
        {"never one two pixels short", 21, 21, SystemFaces{{19}, false, true}, true, FaceKind::Successor},
        {"Wine's fonts, the table at 96: its 8-point size", 12, 12, wineFonts, true, FaceKind::Raster},
        {"Wine's fonts, the table at 144: the 8-point size enlarged", 18, 12, wineFonts, true, FaceKind::ScaledRaster},
        {"Wine's fonts, the table at 192: the 8-point size enlarged", 24, 12, wineFonts, true, FaceKind::ScaledRaster},
        {"Wine's fonts, a label at 96: no such size, the stand-in", 19, 19, wineFonts, true, FaceKind::StandIn},
        {"Wine's fonts, a label at 144: no size at 96 either, the stand-in", 29, 19, wineFonts, true, FaceKind::StandIn},
        {"an enlarged raster size before an outline face", 18, 12, SystemFaces{{11}, true, false}, true,
         FaceKind::ScaledRaster},
        {"an outline face of the name, where neither a successor nor a raster size", 40, 27, outlineToo, true,
         FaceKind::Outline},
        {"Wine without them: the stand-in", 19, 19, bare, true, FaceKind::StandIn},
        {"Wine without them, the table at 192: the stand-in", 24, 12, bare, true, FaceKind::StandIn},
        {"nothing, no stand-in: the name for the system to substitute", 19, 19, bare, false, FaceKind::Named},
        {"a raster size serves before the stand-in", 19, 19, SystemFaces{{19}, false, false}, true, FaceKind::Raster},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::win32::chooseFace(c.height, c.design, c.system, c.standIn), c.face) << c.name;
    EXPECT_EQ(ui::win32::successorOf("MS Sans Serif"), "Microsoft Sans Serif");
    EXPECT_EQ(ui::win32::successorOf("Arial"), "");
}

// The layer's texts decode as the system decodes its ANSI code page, byte by
// byte.
TEST(Win32CodePage, CharacterSetIsTheSystems)
{
    const ui::CharacterSet& set = ui::platform::characterSet();
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char single = static_cast<char>(byte);
        wchar_t wide = 0;
        ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, &single, 1, &wide, 1), 1);
        EXPECT_EQ(static_cast<unsigned>(set.codePoint(static_cast<unsigned char>(byte))), static_cast<unsigned>(wide))
            << byte;
        // Where that is Windows-1252, the layer's own table of it agrees.
        if (GetACP() == 1252) {
            EXPECT_EQ(set.codePoint(static_cast<unsigned char>(byte)),
                      ui::CharacterSet::windows1252().codePoint(static_cast<unsigned char>(byte)))
                << byte;
        }
    }
    // Run with a Russian locale (TAMSEL_TEST_CODE_PAGE=1251), Wine's ANSI
    // code page is Windows-1251, and the upper half is Cyrillic.
    if (const char* expected = std::getenv("TAMSEL_TEST_CODE_PAGE")) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
        if (GetACP() == 1251) {
            EXPECT_EQ(set.codePoint(0xC0), u'\u0410');
            EXPECT_EQ(set.codePoint(0xFF), u'\u044F');
        }
    }
    EXPECT_EQ(&set, &ui::platform::characterSet());
}

// A TrueType file's table directory and naming table, with one name: the
// family "Crafted" in the Windows English record (UTF-16BE).
std::string craftedFontFile()
{
    auto put16 = [](std::string& out, unsigned value) {
        out.push_back(static_cast<char>(value >> 8));
        out.push_back(static_cast<char>(value));
    };
    auto put32 = [&](std::string& out, unsigned value) {
        put16(out, value >> 16);
        put16(out, value & 0xFFFF);
    };
    const std::u16string family = u"Crafted";
    std::string file;
    put32(file, 0x00010000); // sfnt version
    put16(file, 1);          // numTables
    put16(file, 16);
    put16(file, 0);
    put16(file, 0);
    file += "name";
    put32(file, 0);                                    // checksum
    put32(file, 28);                                   // offset of the table
    put32(file, 6 + 12 + 2 * unsigned(family.size())); // length
    put16(file, 0);                                    // format
    put16(file, 1);                                    // count
    put16(file, 6 + 12);                               // storage, from the table
    for (const unsigned field : {3u, 1u, 0x409u, 1u, 2 * unsigned(family.size()), 0u})
        put16(file, field);
    for (const char16_t c : family)
        put16(file, c);
    return file;
}

// The family name is read from the file itself, and nothing is read beyond a
// file cut short anywhere.
TEST(Win32Platform, FontFamilyNameOfTheFile)
{
    const std::string file = craftedFontFile();
    EXPECT_EQ(ui::win32::fontFamilyName(file), std::optional<std::string>("Crafted"));
    for (std::size_t size = 0; size < file.size(); ++size) {
        // A copy of its own, so that a read beyond it is a read beyond memory
        // the sanitizers and the system watch.
        const std::string prefix = file.substr(0, size);
        EXPECT_EQ(ui::win32::fontFamilyName(prefix), std::nullopt) << size;
    }
    // Not a font the system takes: nothing registered, whatever its name says.
    EXPECT_EQ(ui::platform::addFont(file), std::nullopt);
    EXPECT_EQ(ui::platform::addFont("not a font"), std::nullopt);
}

TEST(Win32Platform, ResourcesAndTheProgramsName)
{
    // A test program carries no resource of the program's.
    EXPECT_TRUE(ui::platform::resourceBytes("pictures/main_background.bmp").empty());
    EXPECT_EQ(ui::platform::programName(), "Win32PainterTest");
}

} // namespace
