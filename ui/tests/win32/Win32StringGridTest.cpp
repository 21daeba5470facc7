// The Win32 backend's string grid: real mouse, key and scroll messages to its
// window reach the grid's model; the scroll bar follows the model; the paint
// shows the model's rows in the grid's colours and asks only for the rows on
// the screen.

#include "Win32TestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/StringGrid.h"
#include "ui/win32/Win32Access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr ui::Colour Silver{192, 192, 192};
constexpr ui::Colour Teal{0, 128, 128};
constexpr ui::Colour Grey{128, 128, 128};
constexpr ui::Colour Black{0, 0, 0};

// The main window's table: 4 columns, rows of 15 pixels, an inner area of
// 365 x 176 that holds the header and ten data rows.
class GridForm : public ui::Form {
public:
    explicit GridForm(int dataRows)
        : Form({394, 318})
    {
        grid = &add<ui::StringGrid>();
        grid->setGeometry({8, 33, 369, 180});
        grid->setColumnWidths({57, 207, 98, 64});
        grid->setRowHeight(15);
        grid->setInnerSize({365, 176});
        grid->setFont({"Arial", 12, ui::FontWeight::Regular});
        grid->setRowCount(dataRows + 1);
        grid->setCellProvider([this](int row, int column) {
            lastRowAsked = std::max(lastRowAsked, row);
            return column == 0 ? "row " + std::to_string(row) : std::string();
        });
        grid->setOnDblClick([this](ui::StringGrid&) { ++doubleClicks; });
        show();
    }

    HWND window() const { return ui::win32::window(*grid); }
    // A point of a row in the grid window's client coordinates.
    ui::Point rowPoint(int row, int x = 30) const
    {
        const ui::Rect box = grid->cellRect(row, 0);
        return ui::Point{x, box.top + box.height / 2} - ui::win32::clientOrigin(*grid);
    }

    ui::StringGrid* grid = nullptr;
    int doubleClicks = 0;
    int lastRowAsked = -1;
};

TEST(Win32StringGrid, ClientAreaLiesInsideTheTwoPixelSunkenEdge)
{
    ui::Application app;
    auto& form = app.createForm<GridForm>(5);
    EXPECT_TRUE(GetWindowLongW(form.window(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(ui::win32::clientOrigin(*form.grid), (ui::Point{2, 2}));
    EXPECT_TRUE(GetWindowLongW(form.window(), GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(GetClassLongW(form.window(), GCL_STYLE) & CS_DBLCLKS);
}

TEST(Win32StringGrid, AClickMakesTheDataRowUnderThePointerCurrent)
{
    ui::Application app;
    auto& form = app.createForm<GridForm>(5);
    const struct {
        const char* name;
        ui::Point at;
        int current;
    } cases[] = {
        {"third data row", form.rowPoint(3), 3},
        {"first data row", form.rowPoint(1), 1},
        {"last data row", form.rowPoint(5), 5},
        {"header row: no change", form.rowPoint(0), 5},
        {"below the last row: no change", {30, 150}, 5},
        {"line under row 2", ui::Point{30, 2 + 3 * 16 - 1} - ui::Point{2, 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::leftClick(form.window(), c.at);
        EXPECT_EQ(form.grid->currentRow(), c.current);
        EXPECT_EQ(form.grid->selectedRows(), std::make_pair(c.current, c.current));
    }
    EXPECT_EQ(GetFocus(), form.window());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Win32StringGrid, ShiftClickAndDragHighlightARange)
{
    ui::Application app;
    auto& form = app.createForm<GridForm>(8);
    uitest::leftClick(form.window(), form.rowPoint(2));
    uitest::leftClick(form.window(), form.rowPoint(5), MK_SHIFT);
    EXPECT_EQ(form.grid->currentRow(), 2);
    EXPECT_EQ(form.grid->selectedRows(), std::make_pair(2, 5));

    SendMessageW(form.window(), WM_LBUTTONDOWN, MK_LBUTTON, uitest::at(form.rowPoint(6)));
    SendMessageW(form.window(), WM_MOUSEMOVE, MK_LBUTTON, uitest::at(form.rowPoint(4)));
    SendMessageW(form.window(), WM_MOUSEMOVE, MK_LBUTTON, uitest::at(form.rowPoint(3)));
    SendMessageW(form.window(), WM_LBUTTONUP, 0, uitest::at(form.rowPoint(3)));
    EXPECT_EQ(form.grid->currentRow(), 6);
    EXPECT_EQ(form.grid->selectedRows(), std::make_pair(3, 6));
    // Moves without the button drag nothing.
    SendMessageW(form.window(), WM_MOUSEMOVE, 0, uitest::at(form.rowPoint(1)));
    EXPECT_EQ(form.grid->selectedRows(), std::make_pair(3, 6));
}

// The double-click is raised anywhere in the cell area and changes no row
// itself; its first click does, on a data row.
TEST(Win32StringGrid, DoubleClickAnywhereInTheCellArea)
{
    ui::Application app;
    auto& form = app.createForm<GridForm>(5);
    const struct {
        const char* name;
        ui::Point at;
        int raised;
        int current;
    } cases[] = {
        {"data row", form.rowPoint(3), 1, 3},
        {"header row", form.rowPoint(0), 1, 3},
        {"below the last row", {30, 150}, 1, 3},
        {"the border", ui::Point{30, 0} - ui::Point{2, 2}, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.doubleClicks = 0;
        uitest::leftDoubleClick(form.window(), c.at);
        EXPECT_EQ(form.doubleClicks, c.raised);
        EXPECT_EQ(form.grid->currentRow(), c.current);
    }
}

TEST(Win32StringGrid, CursorKeysMoveTheCurrentRowWithShiftTheRange)
{
    ui::Application app;
    auto& form = app.createForm<GridForm>(30);
    form.grid->setFocus();
    EXPECT_EQ(GetFocus(), form.window());
    EXPECT_EQ(SendMessageW(form.window(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
    auto press = [&](WPARAM key) { SendMessageW(form.window(), WM_KEYDOWN, key, 1); };

    press(VK_DOWN);
    press(VK_DOWN);
    EXPECT_EQ(form.grid->currentRow(), 3);
    auto hold = [](int key, bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[key] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    };
    hold(VK_SHIFT, true);
    press(VK_DOWN);
    press(VK_DOWN);
    hold(VK_SHIFT, false);
    EXPECT_EQ(form.grid->currentRow(), 5);
    EXPECT_EQ(form.grid->selectedRows(), std::make_pair(3, 5));
    press(VK_UP);
    EXPECT_EQ(form.grid->selectedRows(), std::make_pair(4, 4));
    hold(VK_CONTROL, true);
    press(VK_END);
    hold(VK_CONTROL, false);
    EXPECT_EQ(form.grid->currentRow(), 30);
    EXPECT_EQ(form.grid->topRow(), 21); // scrolled into view
    hold(VK_CONTROL, true);
    press(VK_HOME);
    hold(VK_CONTROL, false);
    EXPECT_EQ(form.grid->currentRow(), 1);
    EXPECT_EQ(form.grid->topRow(), 1);
    press(VK_NEXT);
    EXPECT_GT(form.grid->currentRow(), 1);
}

// Ten data rows fit the inner area; the eleventh brings the standard scroll
// bar, whose range and page follow the model and which scrolls the grid.
TEST(Win32StringGrid, ScrollBarOnlyWhileTheRowsDoNotAllFit)
{
    for (const int dataRows : {0, 10, 11, 1000}) {
        SCOPED_TRACE(dataRows);
        ui::Application app;
        auto& form = app.createForm<GridForm>(dataRows);
        const bool shown = (GetWindowLongW(form.window(), GWL_STYLE) & WS_VSCROLL) != 0;
        EXPECT_EQ(shown, dataRows > 10);
        EXPECT_EQ(form.grid->scrollBarShown(), dataRows > 10);
        if (!shown)
            continue;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(form.window(), SB_VERT, &info);
        EXPECT_EQ(info.nMin, 0);
        EXPECT_EQ(static_cast<int>(info.nPage), form.grid->model().pageRows());
        EXPECT_EQ(info.nMax - static_cast<int>(info.nPage) + 1, form.grid->model().scrollMaximum());

        SendMessageW(form.window(), WM_VSCROLL, SB_LINEDOWN, 0);
        EXPECT_EQ(form.grid->topRow(), 2);
        SendMessageW(form.window(), WM_VSCROLL, SB_BOTTOM, 0);
        EXPECT_EQ(form.grid->topRow(), dataRows - form.grid->model().pageRows() + 1);
        GetScrollInfo(form.window(), SB_VERT, &info);
        EXPECT_EQ(info.nPos, form.grid->model().scrollValue());
        SendMessageW(form.window(), WM_VSCROLL, SB_PAGEUP, 0);
        SendMessageW(form.window(), WM_VSCROLL, SB_TOP, 0);
        EXPECT_EQ(form.grid->topRow(), 1);
        SendMessageW(form.window(), WM_VSCROLL, SB_LINEUP, 0);
        EXPECT_EQ(form.grid->topRow(), 1);
        SendMessageW(form.window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
        EXPECT_EQ(form.grid->currentRow(), 3);
    }
}

TEST(Win32StringGrid, PaintsTheModelsRowsInTheGridsColours)
{
    ui::Application app;
    auto& form = app.createForm<GridForm>(5);
    form.grid->setCell(0, 0, "   Mounted");
    uitest::leftClick(form.window(), form.rowPoint(2));
    const uitest::Rendering shot(form.window());
    // Client coordinates: the element's less the 2-pixel edge.
    auto at = [&](int x, int y) { return shot.at(x - 2, y - 2); };
    const ui::Colour highlight = ui::win32::fromColorRef(GetSysColor(COLOR_HIGHLIGHT));

    EXPECT_EQ(at(50, 3), Teal);                   // header cell, off its text
    EXPECT_EQ(at(2 + 57, 8), Black);              // line after the header's first column
    EXPECT_EQ(at(30, 2 + 15), Black);             // line under the header
    EXPECT_EQ(at(200, 2 + 16 + 8), Silver);       // row 1
    EXPECT_EQ(at(2 + 57, 2 + 16 + 8), Grey);      // line between data cells
    EXPECT_EQ(at(200, 2 + 16 + 15), Grey);        // line under row 1
    EXPECT_EQ(at(200, 2 + 2 * 16 + 8), highlight); // the current row, 2
    EXPECT_EQ(at(200, 170), Silver);              // below the last row
}

// However many rows there are, a paint asks the provider only for the rows on
// the screen.
TEST(Win32StringGrid, PaintAsksOnlyForTheVisibleRows)
{
    ui::Application app;
    auto& form = app.createForm<GridForm>(100000);
    SendMessageW(form.window(), WM_VSCROLL, SB_PAGEDOWN, 0);
    form.lastRowAsked = -1;
    const uitest::Rendering shot(form.window());
    const int top = form.grid->topRow();
    EXPECT_GE(form.lastRowAsked, top);
    EXPECT_LE(form.lastRowAsked, top + form.grid->model().pageRows());
}

// A provider that fails while the grid paints: the error box, and the paint
// does not come back for ever.
TEST(Win32StringGrid, AFailingProviderReachesTheErrorBox)
{
    ui::Application app;
    app.setTitle("Tamsel Manager");
    auto& form = app.createForm<GridForm>(5);
    int failures = 0;
    form.grid->setCellProvider([&](int, int) -> std::string {
        if (failures++ == 0)
            throw std::runtime_error("Read beyond end of file");
        return "text";
    });
    uitest::MessageBoxWatcher watcher;
    InvalidateRect(form.window(), nullptr, FALSE);
    UpdateWindow(form.window());
    uitest::pumpMessages();
    const std::vector<uitest::SeenBox> seen = watcher.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Read beyond end of file.");
    RECT pending;
    EXPECT_FALSE(GetUpdateRect(form.window(), &pending, FALSE));
}

} // namespace
