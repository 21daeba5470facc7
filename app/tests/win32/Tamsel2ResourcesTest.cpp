// What the Windows program carries inside itself: its pictures and its font as
// the windowing layer loads them from the resources, and, in Tamsel2.exe, the
// icon, the version and the manifest.

#include "TamselResources.h"
#include "Win32TestSupport.h"
#include "support/TamselPlaces.h"

#include "mountlist/MountList.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Picture.h"
#include "ui/tests/TestApplication.h"
#include "ui/win32/Win32Painter.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::wstring programPath()
{
    std::wstring path = L"Z:";
    for (const char c : std::string_view(TAMSEL2_PATH))
        path.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
    return path;
}

TEST(Tamsel2Resources, PicturesDecodeAtTheirSizesWithTheirKeyColours)
{
    const struct {
        const char* name;
        ui::PictureResource picture;
        ui::Size size;
        std::optional<ui::Colour> keyColour;
    } cases[] = {
        {"main background", TamselPictures::MainBackground, {393, 292}, std::nullopt},
        {"save button", TamselPictures::SaveButton, {71, 71}, ui::Colour{255, 255, 255}},
        {"information glyph", TamselPictures::InfoGlyph, {32, 16}, ui::Colour{128, 0, 128}},
        {"information background", TamselPictures::InfoBackground, {377, 233}, std::nullopt},
        {"return button", TamselPictures::ReturnButton, {44, 35}, std::nullopt},
    };
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<ui::Form>(ui::Size{400, 400});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& picture = form.add<ui::Picture>();
        picture.setPicture(c.picture);
        EXPECT_EQ(picture.image().size(), c.size);
        if (c.keyColour) {
            EXPECT_EQ(picture.keyColour(), c.keyColour);
        }
        // The sharper copies come with it, drawn for 1.5 and 2 times the
        // density, each its size times the scale rounded up.
        const std::vector<ui::Image>& copies = picture.image().copies();
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies[0].dpi(), 144);
        EXPECT_EQ(copies[0].size(), (ui::Size{(c.size.width * 3 + 1) / 2, (c.size.height * 3 + 1) / 2}));
        EXPECT_EQ(copies[1].dpi(), 192);
        EXPECT_EQ(copies[1].size(), (ui::Size{c.size.width * 2, c.size.height * 2}));
    }
}

TEST(Tamsel2Resources, BundledFontRegistersUnderItsFamily)
{
    ui::Application app = uitest::applicationReusingToolkit();
    const BundledFonts fonts = loadBundledFonts();
    EXPECT_EQ(fonts.family, "Liberation Sans");
    EXPECT_EQ(fonts.smallFamily, "Tamsel Sans");
    // The design's own face, carried for a system without it (a prefix as
    // Wine makes it), is the system's after the load.
    EXPECT_TRUE(ui::systemHasFontFamily(DesignFontFamily));
    // Each face, the program's registration aside.
    const BundledFonts expected;
    for (const StandInFace& face : StandInFaces)
        EXPECT_EQ(ui::addFontResource(face.file), std::optional<std::string>(expected.*face.family)) << face.file.name;
    EXPECT_EQ(ui::addFontResource({"fonts/none.ttf"}), std::nullopt);
}

// Every text the table shows, drawn in the table's font (the design's face at
// its 12-pixel characters, with the bundled stand-in) as the layer draws it in
// a cell, from 2 pixels in, at each density: its last pixel of ink lies
// before the cell's edge and its lowest above the row's bottom, where the
// cell's clip would cut it. The design's raster face draws it, enlarged at
// 144 and 192.
TEST(Tamsel2Resources, TableTextsStandWholeInTheirCells)
{
    ui::Application app = uitest::applicationReusingToolkit();
    const BundledFonts fonts = loadBundledFonts();
    const ui::Font table{DesignFontFamily, 12, ui::FontWeight::Regular, fonts.standInFor(12)};
    const struct {
        std::string_view text;
        int column;
    } texts[] = {
        {"   Mounted", 0},
        {mountlist::MountedYes, 0},
        {mountlist::MountedNo, 0},
        {"  Track Name", 1},
        {mountlist::RequiredFileText, 1},
        {mountlist::CantReadTrackNameText, 1},
        {"  Pod Name", 2},
        // Descenders and an underscore, the row's lowest strokes.
        {"Wgyj Qp_|", 1},
        {"track_01.pod", 2},
    };
    for (const int dpi : {96, 144, 192}) {
        const ui::Scale scale(dpi);
        for (const auto& [text, column] : texts) {
            SCOPED_TRACE(std::to_string(dpi) + " \"" + std::string(text) + "\"");
            // Drawn from 2 pixels inside a cell at the top, in a box that
            // cuts nothing, so that ink below the cell's bottom would show.
            uitest::Canvas canvas(scale.toDevice(400), scale.toDevice(40), {255, 255, 255});
            {
                ui::win32::Win32Painter painter(canvas.dc(), {0, 0, scale.toDevice(400), scale.toDevice(40)}, scale);
                painter.drawText({2, 2, 398, 38}, text, table, {0, 0, 0});
            }
            const uitest::Pixels pixels = canvas.pixels();
            int inkEnd = 0;
            int inkBottom = 0;
            int fringe = 0;
            for (int y = 0; y < pixels.height; ++y) {
                for (int x = 0; x < pixels.width; ++x) {
                    const ui::Colour pixel = pixels.at(x, y);
                    if (pixel != ui::Colour{255, 255, 255}) {
                        inkEnd = std::max(inkEnd, x + 1);
                        inkBottom = std::max(inkBottom, y + 1);
                        fringe += pixel != ui::Colour{0, 0, 0};
                    }
                }
            }
            EXPECT_GT(inkEnd, 0);
            // Solid, as the design's raster face draws, where the system
            // lacks the design's face and its successor, as Wine does.
            EXPECT_EQ(fringe, 0);
            // The row is 15 pixels high; its line lies below, from where the
            // scale puts the row's bottom edge.
            EXPECT_LE(inkBottom, scale.toDevice(tamselplaces::RowHeight));
            // The cell's last device pixel that no rounding gives to the line.
            EXPECT_LE(inkEnd, tamselplaces::ColumnWidths[column] * dpi / 96);
        }
    }
}

TEST(Tamsel2Resources, ProgramHasItsIconVersionAndManifest)
{
    HMODULE program = LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr); // RT_GROUP_ICON
    HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(manifest, nullptr);
    const std::string_view manifestText(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                                        SizeofResource(program, manifest));
    // Scaled by itself, not stretched by the system: per monitor, version 2
    // first, and the older form for the systems before it.
    EXPECT_NE(manifestText.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string_view::npos);
    EXPECT_NE(manifestText.find(">true/pm</dpiAware>"), std::string_view::npos);
    HRSRC version = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));      // RT_VERSION
    ASSERT_NE(version, nullptr);
    const auto* fixed = static_cast<const BYTE*>(LockResource(LoadResource(program, version)));
    ASSERT_NE(fixed, nullptr);
    // VS_VERSIONINFO: the fixed file information follows its key, 32-bit aligned.
    const std::wstring_view key(reinterpret_cast<const wchar_t*>(fixed + 6));
    EXPECT_EQ(key, L"VS_VERSION_INFO");
    const auto* info = reinterpret_cast<const VS_FIXEDFILEINFO*>(fixed + ((6 + (key.size() + 1) * 2 + 3) & ~3u));
    EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info->dwFileVersionMS, (static_cast<DWORD>(TAMSEL_VERSION_MAJOR) << 16) | TAMSEL_VERSION_MINOR);
    // The pictures and the font are in the program too.
    for (const wchar_t* name :
         {L"PICTURES/MAIN_BACKGROUND.BMP", L"PICTURES/SAVE_BUTTON@2X.BMP", L"FONTS/LIBERATIONSANS-BOLD.TTF"})
        EXPECT_NE(FindResourceW(program, name, MAKEINTRESOURCEW(10)), nullptr) << name; // RT_RCDATA
    FreeLibrary(program);
}

} // namespace
