// The elements on the null backend: what each paints, through the recorded
// painter, and how labels size themselves.

#include "NullTestSupport.h"

#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"
#include "ui/tests/TestApplication.h"

#include <algorithm>
#include <string>

namespace {

using ui::Form;
using ui::null::Drawing;

constexpr ui::Colour Red{255, 0, 0};
constexpr ui::Colour White{255, 255, 255};
constexpr ui::Colour Purple{128, 0, 128};

// A 4 x 4 red image with white corners.
ui::Image cornerImage()
{
    std::vector<std::uint32_t> pixels(16, ui::pixelOf(Red));
    for (const int corner : {0, 3, 12, 15})
        pixels[static_cast<std::size_t>(corner)] = ui::pixelOf(White);
    return ui::Image({4, 4}, std::move(pixels));
}

std::vector<Drawing> drawingsOf(const std::vector<Drawing>& all, Drawing::Kind kind)
{
    std::vector<Drawing> result;
    std::copy_if(all.begin(), all.end(), std::back_inserter(result), [kind](const Drawing& d) { return d.kind == kind; });
    return result;
}

class ElementsTest : public uitest::NullTest {
protected:
    ui::Application app = uitest::applicationReusingToolkit();
    Form& form = app.createForm<Form>(ui::Size{394, 318}, Form::Visibility::Shown);
};

TEST_F(ElementsTest, APictureDrawsItsImage)
{
    const struct {
        const char* name;
        ui::Picture::Scaling scaling;
        ui::Picture::Transparency transparency;
        ui::Rect target;
        std::optional<ui::Colour> transparent;
    } cases[] = {
        {"unscaled from the top-left corner", ui::Picture::Scaling::Unscaled, ui::Picture::Transparency::Opaque,
         {10, 20, 4, 4}, std::nullopt},
        {"stretched over the element", ui::Picture::Scaling::Stretched, ui::Picture::Transparency::Opaque,
         {10, 20, 40, 30}, std::nullopt},
        {"key colour left out", ui::Picture::Scaling::Unscaled, ui::Picture::Transparency::KeyColour,
         {10, 20, 4, 4}, White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& picture = form.add<ui::Picture>();
        picture.setGeometry({10, 20, 40, 30});
        picture.setImage(cornerImage());
        picture.setScaling(c.scaling);
        picture.setTransparency(c.transparency);
        const auto images = drawingsOf(ui::null::window(form).paint().drawings(), Drawing::Kind::Image);
        ASSERT_FALSE(images.empty());
        EXPECT_EQ(images.back().area, c.target);
        EXPECT_EQ(images.back().clip, (ui::Rect{10, 20, 40, 30}));
        EXPECT_EQ(images.back().transparent, c.transparent);
        picture.hide();
    }
}

TEST_F(ElementsTest, TheKeyColourIsTheBottomLeftPixel)
{
    std::vector<std::uint32_t> pixels(32 * 16, 0xFFFF00);
    pixels[15 * 32] = ui::pixelOf(Purple);
    auto& picture = form.add<ui::Picture>();
    picture.setImage(ui::Image({32, 16}, std::move(pixels)));
    EXPECT_EQ(picture.keyColour(), Purple);
    EXPECT_EQ(picture.image().size(), (ui::Size{32, 16}));
    picture.setImage({});
    EXPECT_EQ(picture.keyColour(), std::nullopt);
}

// What an opaque picture covers need not be painted; the form's face shows
// only where no element paints.
TEST_F(ElementsTest, PaintingStartsAtTheTopmostElementThatCoversTheArea)
{
    auto& background = form.add<ui::Picture>();
    background.setGeometry({-8, 0, 419, 321});
    background.setImage(cornerImage());
    background.setScaling(ui::Picture::Scaling::Stretched);
    auto& button = form.add<ui::Picture>();
    button.setGeometry({309, 226, 73, 73});
    button.setImage(cornerImage());
    button.setTransparency(ui::Picture::Transparency::KeyColour);

    // The whole window: the background's stretched image, then the button's.
    auto all = ui::null::window(form).paint({{0, 0, 394, 318}}).drawings();
    EXPECT_TRUE(drawingsOf(all, Drawing::Kind::Fill).empty());
    ASSERT_EQ(drawingsOf(all, Drawing::Kind::Image).size(), 2u);

    // Over the transparent button: the background below it too.
    all = ui::null::window(form).paint({{320, 240, 10, 10}}).drawings();
    EXPECT_EQ(drawingsOf(all, Drawing::Kind::Image).size(), 2u);

    // No picture: the form's face.
    background.hide();
    button.hide();
    all = ui::null::window(form).paint({{0, 0, 394, 318}}).drawings();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].colour, ui::null::colourOf(ui::SystemColour::ButtonFace));
}

TEST_F(ElementsTest, ALabelSizesItselfToItsText)
{
    const ui::Font font{"Liberation Sans", 19, ui::FontWeight::Regular, {}};
    const struct {
        const char* name;
        ui::Label::Alignment alignment;
        std::vector<std::string> texts;
    } cases[] = {
        {"a counter grows to the left", ui::Label::Alignment::Right, {"0", "9", "10", "100", "12345"}},
        {"and shrinks to the right", ui::Label::Alignment::Right, {"12345", "12", "1"}},
        {"negative counts", ui::Label::Alignment::Right, {"0", "-1", "-12", "-2147483648"}},
        {"empty, then back", ui::Label::Alignment::Right, {"5", "", "55"}},
        {"a caption keeps its left edge", ui::Label::Alignment::Left,
         {"Total Pods Available...", "x", "longer text here"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& label = form.add<ui::Label>();
        label.setFont(font);
        label.setAlignment(c.alignment);
        label.setGeometry({227, 13, 10, 24});
        int changes = 0;
        label.textChanged().add([&](ui::Label&) { ++changes; });
        for (const std::string& text : c.texts) {
            label.setText(text);
            const ui::Size extent = ui::null::extentOf(font, text);
            EXPECT_EQ(label.width(), extent.width) << text;
            EXPECT_EQ(label.height(), extent.height) << text;
            EXPECT_EQ(label.y(), 13);
            if (c.alignment == ui::Label::Alignment::Right) {
                EXPECT_EQ(label.x() + label.width(), 237) << text;
            } else {
                EXPECT_EQ(label.x(), 227) << text;
            }
        }
        EXPECT_EQ(changes, static_cast<int>(c.texts.size()));
    }
}

// A label is measured in its font as its window's scale draws it, then in
// logical pixels, and measured again when the window's density changes. The
// null backend's font: a character half its height wide, a line a quarter
// taller; at 144 dots to the inch 19 pixels are 29, so "1234" is 60 device
// pixels wide (40 logical) and its line 36 high (24 logical, not 23); at
// 120, 24 pixels: 48 wide (39 logical, rounded up from 38.4), 30 high (24).
TEST_F(ElementsTest, ALabelIsMeasuredAtItsWindowsScale)
{
    auto& label = form.add<ui::Label>();
    label.setFont({"Liberation Sans", 19, ui::FontWeight::Regular, {}});
    label.setAlignment(ui::Label::Alignment::Right);
    label.setGeometry({227, 13, 10, 24});
    label.setText("1234");
    const struct {
        int dpi;
        ui::Size size;
    } cases[] = {{96, {40, 23}}, {144, {40, 24}}, {120, {39, 24}}, {96, {40, 23}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        ui::null::window(form).changeScale(ui::Scale(c.dpi));
        EXPECT_EQ(label.geometry().size(), c.size);
        EXPECT_EQ(label.x() + label.width(), 237); // the right edge kept
    }
}

// Its text in its font and colour, over whatever lies beneath: no background.
TEST_F(ElementsTest, ALabelPaintsItsTextAlone)
{
    auto& label = form.add<ui::Label>();
    label.setGeometry({8, 13, 180, 24});
    label.setFont({"Liberation Sans", 19, ui::FontWeight::Bold, {}});
    label.setColour({0, 255, 255});
    label.setText("POD Files Mounted...");
    const auto all = ui::null::window(form).paint({label.geometry()}).drawings();
    ASSERT_EQ(all.size(), 2u); // the form's face, then the text
    EXPECT_EQ(all[1].kind, Drawing::Kind::Text);
    EXPECT_EQ(all[1].text, "POD Files Mounted...");
    EXPECT_EQ(all[1].area, label.geometry());
    EXPECT_EQ(all[1].colour, (ui::Colour{0, 255, 255}));
    EXPECT_EQ(all[1].font.weight, ui::FontWeight::Bold);
}

// The design's colours of the table, which the main window gives it; the
// system's where the design names them.
constexpr ui::Colour Silver{192, 192, 192}; // the data cells
constexpr ui::Colour Teal{0, 128, 128};     // the header cells
constexpr ui::Colour Grey{128, 128, 128};   // the lines between data cells
constexpr ui::Colour Black{0, 0, 0};        // the lines around the header cells

// The main window's table.
struct Table {
    explicit Table(Form& form, int rowCount)
        : grid(form.add<ui::StringGrid>())
    {
        grid.setGeometry({8, 33, 369, 180});
        grid.setColumnWidths({57, 207, 98, 64});
        grid.setRowHeight(15);
        grid.setInnerSize({365, 176});
        grid.setFont({"Liberation Sans", 12, ui::FontWeight::Regular, {}});
        grid.setColours({Teal, Black, Silver, Grey});
        grid.setRowCount(rowCount);
        grid.setCellProvider([this](int row, int column) {
            ++asked;
            lastRowAsked = row;
            return row == 0 ? "head " + std::to_string(column) : "r" + std::to_string(row) + "c" + std::to_string(column);
        });
    }
    // A point of the form in a row on screen, in a column of the table.
    static ui::Point at(int screenRow, int column = 1, int dx = 5)
    {
        int left = 8 + 2 + dx;
        for (int c = 0; c < column; ++c)
            left += std::vector<int>{57, 207, 98}[static_cast<std::size_t>(c)] + 1;
        return {left, 33 + 2 + screenRow * 16 + 7};
    }
    ui::StringGrid& grid;
    int asked = 0;
    int lastRowAsked = -1;
};

TEST_F(ElementsTest, TheTablesColoursLinesAndEdge)
{
    Table table(form, 5);
    table.grid.setCurrentRow(4);
    const auto painted = ui::null::window(form).paint();
    const auto colour = [&](ui::Point p) { return painted.colourAt(p).value_or(ui::Colour{1, 2, 3}); };
    EXPECT_EQ(colour(Table::at(0, 1, 100)), Teal);
    EXPECT_EQ(colour(Table::at(2, 1, 150)), Silver);
    EXPECT_EQ(colour(Table::at(4, 1, 150)), ui::null::colourOf(ui::SystemColour::Highlight));
    EXPECT_EQ(colour({8 + 2 + 57, Table::at(0).y}), Black);          // between header cells
    EXPECT_EQ(colour({8 + 30, 33 + 2 + 15}), Black);                 // below the header
    EXPECT_EQ(colour({8 + 2 + 57, Table::at(2).y}), Grey);           // between data cells
    EXPECT_EQ(colour({8 + 30, 33 + 2 + 2 * 16 + 15}), Grey);         // below a data row
    EXPECT_EQ(colour({8 + 30, 33 + 2 + 6 * 16}), Silver);            // below the rows
    EXPECT_EQ(colour({8, 33}), ui::null::colourOf(ui::SystemColour::EdgeShadow));
    EXPECT_EQ(colour({9, 34}), ui::null::colourOf(ui::SystemColour::EdgeDarkShadow));
    EXPECT_EQ(colour({8 + 368, 33 + 179}), ui::null::colourOf(ui::SystemColour::EdgeHighlight));
    EXPECT_EQ(colour({8 + 367, 33 + 100}), ui::null::colourOf(ui::SystemColour::EdgeLight));

    // Texts: from 2 pixels inside the cell, cut at the cell, in the window-text
    // colour, or the highlighted-text colour on a highlighted row.
    for (const Drawing& text : drawingsOf(painted.drawings(), Drawing::Kind::Text)) {
        if (text.text == "r4c1") {
            EXPECT_EQ(text.colour, ui::null::colourOf(ui::SystemColour::HighlightedText));
        }
        if (text.text == "r2c1") {
            EXPECT_EQ(text.colour, ui::null::colourOf(ui::SystemColour::WindowText));
            EXPECT_EQ(text.area, (ui::Rect{8 + 2 + 58 + 2, 33 + 2 + 2 * 16 + 2, 205, 13}));
            EXPECT_EQ(text.clip, (ui::Rect{8 + 2 + 58, 33 + 2 + 2 * 16, 207, 15}));
        }
    }

    // On a denser screen the painter puts the same texts on the device: the
    // box from 2 logical pixels in, cut at the cell's device edges, which
    // the lines beside it start at, in the font at the device's height.
    for (const int dpi : {144, 192}) {
        SCOPED_TRACE(dpi);
        const ui::Scale scale(dpi);
        ui::null::window(form).scale = scale;
        const auto scaled = ui::null::window(form).paint();
        const ui::Rect cell = scale.toDevice(ui::Rect{8 + 2 + 58, 33 + 2 + 2 * 16, 207, 15});
        bool seen = false;
        for (const Drawing& text : drawingsOf(scaled.drawings(), Drawing::Kind::Text)) {
            if (text.text != "r2c1")
                continue;
            seen = true;
            EXPECT_EQ(text.clip, cell);
            EXPECT_EQ(text.area.left, scale.toDevice(8 + 2 + 58 + 2));
            EXPECT_EQ(text.area.top, scale.toDevice(33 + 2 + 2 * 16 + 2));
            EXPECT_EQ(text.font.pixelHeight, scale.toDevice(12));
            EXPECT_EQ(scaled.colourAt({cell.left + cell.width, cell.top + 1}), Grey); // the line right of it
            EXPECT_EQ(scaled.colourAt({cell.left + cell.width - 1, cell.top + 1}), Silver);
        }
        EXPECT_TRUE(seen);
    }
    ui::null::window(form).scale = ui::Scale();

    // With no data rows, the header row is drawn as data.
    table.grid.setRowCount(1);
    const auto empty = ui::null::window(form).paint();
    EXPECT_EQ(empty.colourAt({8 + 2 + 57, Table::at(0).y}), Grey);
}

TEST_F(ElementsTest, TheTableShowsTheWindowSystemsScrollBarWhileTheRowsDoNotFit)
{
    const struct {
        int entries;
        bool shown;
        int maximum;
    } cases[] = {{0, false, 0}, {4, false, 0}, {10, false, 0}, {11, true, 1}, {500, true, 490}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        Table table(form, c.entries + 1);
        const ui::null::NullScrollBar& bar = *ui::null::window(form).scrollBars.back();
        EXPECT_EQ(bar.visible, c.shown);
        EXPECT_EQ(bar.area, (ui::Rect{8 + 2 + 365 - 17, 33 + 2, 17, 176}));
        EXPECT_EQ(bar.maximum, c.maximum);
        if (c.entries > 0) {
            EXPECT_EQ(bar.page, 10);
            EXPECT_EQ(table.grid.cellRect(1, 2).width < 98, c.shown) << "column 2 cut short";
        }
        table.grid.hide();
        EXPECT_FALSE(bar.visible);
    }
}

// However many rows, a paint asks only for the rows it shows, and a change of
// one cell repaints that cell alone.
TEST_F(ElementsTest, APaintAsksOnlyForTheRowsItShows)
{
    Table table(form, 100001);
    table.grid.setFocus();
    ui::null::window(form).paint();
    EXPECT_LE(table.asked, 11 * 4);
    table.grid.setCurrentRow(100000);
    EXPECT_EQ(table.grid.topRow(), 100000 - 9);
    table.asked = 0;
    ui::null::window(form).paint();
    EXPECT_LE(table.asked, 11 * 4);
    EXPECT_EQ(table.lastRowAsked, 100000);

    ui::null::window(form).scrollBar()->userScrollsTo(50000);
    uitest::doubleClick(form, Table::at(3));
    EXPECT_EQ(table.grid.currentRow(), 50003);

    ui::null::window(form).invalid = {};
    table.grid.setCell(0, 0, "   Mounted");
    EXPECT_EQ(ui::null::window(form).invalid, (ui::Rect{8 + 2, 33 + 2, 57, 15}));
    table.asked = 0;
    ui::null::window(form).paint();
    EXPECT_LE(table.asked, 4); // the header row alone
    EXPECT_EQ(table.lastRowAsked, 0);
}

TEST_F(ElementsTest, TheTablesTexts)
{
    Table table(form, 3);
    table.grid.setCellProvider({});
    EXPECT_EQ(table.grid.cell(1, 1), "");
    table.grid.setCellProvider([](int row, int column) { return std::to_string(row) + "/" + std::to_string(column); });
    EXPECT_EQ(table.grid.cell(2, 0), "2/0");
    table.grid.setCell(0, 0, "   Mounted");
    EXPECT_EQ(table.grid.cell(0, 0), "   Mounted");
    EXPECT_EQ(table.grid.cell(0, 1), "0/1");
    EXPECT_EQ(table.grid.cell(5, 0), "");
    // Written cells of rows that go are forgotten.
    table.grid.setCell(2, 2, "gone");
    table.grid.setRowCount(2);
    table.grid.setRowCount(3);
    EXPECT_EQ(table.grid.cell(2, 2), "2/2");
}

} // namespace
