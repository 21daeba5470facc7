// The string grid's behaviour without any toolkit: the same on every backend.

#include "ui/GridModel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ui {

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << "}";
}

std::ostream& operator<<(std::ostream& out, const GridModel::PaintRows& rows)
{
    return out << "{fixed " << rows.fixedRows << ", " << rows.first << " to " << rows.last << "}";
}

namespace {

using Key = ui::Key;

// The main window's table: 57, 207, 98 and 64 pixels, rows of 15, inner area
// 365 x 176 (ten data rows below the header).
GridModel mainWindowGrid(int rowCount)
{
    GridModel grid;
    grid.setColumnWidths({57, 207, 98, 64});
    grid.setRowHeight(15);
    grid.setInnerSize({365, 176});
    grid.setRowCount(rowCount);
    return grid;
}

// A point 7 pixels into a row on screen, 5 pixels into column 1.
Point rowPoint(int screenRow)
{
    return {2 + 58 + 5, 2 + screenRow * 16 + 7};
}

TEST(GridModel, LayoutComesFromTheWindow)
{
    GridModel grid = mainWindowGrid(5);
    EXPECT_EQ(grid.cellRect(1, 0), (Rect{2, 18, 57, 15}));
    EXPECT_EQ(grid.cellRect(1, 1), (Rect{2 + 58, 18, 207, 15}));
    EXPECT_EQ(grid.cellRect(1, 2), (Rect{2 + 266, 18, 98, 15}));
    // Columns 0 to 2 with their lines fill the inner width: column 3 is beyond it.
    EXPECT_TRUE(grid.cellRect(1, 3).isEmpty());
    EXPECT_EQ(grid.cellArea(), (Rect{2, 2, 365, 176}));

    // Another window, another layout.
    grid.setColumnWidths({10, 20});
    grid.setRowHeight(9);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.cellRect(2, 1), (Rect{2 + 11, 2 + 2 * 10, 20, 9}));
    EXPECT_TRUE(grid.cellRect(2, 2).isEmpty());
}

TEST(GridModel, RowAt)
{
    struct Case {
        const char* name;
        int rowCount;
        int topRow;
        Point point;
        int expected; // -1: none
    };
    const Case cases[] = {
        {"header", 5, 1, {10, 2}, 0},
        {"header line", 5, 1, {10, 17}, 0},
        {"row 1 top", 5, 1, {10, 18}, 1},
        {"row 4 line", 5, 1, {10, 2 + 5 * 16 - 1}, 4},
        {"below last row", 5, 1, {10, 2 + 5 * 16}, -1},
        {"left border", 5, 1, {1, 20}, -1},
        {"top border", 5, 1, {10, 1}, -1},
        {"right edge of inner area", 5, 1, {366, 20}, 1},
        {"right border", 5, 1, {367, 20}, -1},
        {"bottom row of 10 entries", 11, 1, {10, 177}, 10},
        {"on the scroll bar", 12, 1, {360, 20}, -1},
        {"left of the scroll bar", 12, 1, {349, 20}, 1},
        {"scrolled", 40, 20, {10, 18}, 20},
        {"scrolled, header stays", 40, 20, {10, 5}, 0},
        {"empty list row 0", 1, 0, {10, 5}, 0},
        {"empty list below", 1, 0, {10, 18}, -1},
    };
    for (const Case& c : cases) {
        GridModel grid = mainWindowGrid(c.rowCount);
        grid.setTopRow(c.topRow);
        ASSERT_EQ(grid.topRow(), c.topRow) << c.name;
        EXPECT_EQ(grid.rowAt(c.point).value_or(-1), c.expected) << c.name;
    }
}

TEST(GridModel, ScrollBarOnlyWhileTheRowsDoNotFit)
{
    struct Case {
        int entries;
        bool shown;
        int maximum;
    };
    const Case cases[] = {{0, false, 0}, {4, false, 0}, {10, false, 0}, {11, true, 1}, {500, true, 490}};
    for (const Case& c : cases) {
        const GridModel grid = mainWindowGrid(c.entries + 1);
        EXPECT_EQ(grid.scrollBarShown(), c.shown) << c.entries << " entries";
        EXPECT_EQ(grid.scrollMaximum(), c.maximum) << c.entries << " entries";
        EXPECT_EQ(grid.scrollBarRect(), (Rect{2 + 365 - 17, 2, 17, 176}));
        if (c.entries > 0) {
            EXPECT_EQ(grid.cellRect(1, 2).width < 98, c.shown) << c.entries << " entries: column 2 cut short";
        }
    }
}

// One input of a sequence.
struct Step {
    enum Kind { Press, ShiftPress, Drag, Release, KeyPress, ShiftKey, ControlKey, Wheel, ScrollTo, SetCurrent };
    Kind kind;
    Point point{};
    Key key = Key::Up;
    int value = 0;
};

Step press(int screenRow) { return {Step::Press, rowPoint(screenRow)}; }
Step shiftPress(int screenRow) { return {Step::ShiftPress, rowPoint(screenRow)}; }
Step drag(Point point) { return {Step::Drag, point}; }
Step release() { return {Step::Release}; }
Step key(Key k) { return {Step::KeyPress, {}, k}; }
Step shiftKey(Key k) { return {Step::ShiftKey, {}, k}; }
Step controlKey(Key k) { return {Step::ControlKey, {}, k}; }
Step wheel(int steps) { return {Step::Wheel, {}, Key::Up, steps}; }
Step scrollTo(int value) { return {Step::ScrollTo, {}, Key::Up, value}; }
Step setCurrent(int row) { return {Step::SetCurrent, {}, Key::Up, row}; }

void run(GridModel& grid, const Step& step)
{
    switch (step.kind) {
    case Step::Press: grid.press(step.point, false); break;
    case Step::ShiftPress: grid.press(step.point, true); break;
    case Step::Drag: grid.drag(step.point); break;
    case Step::Release: grid.release(); break;
    case Step::KeyPress: grid.key(step.key, false, false); break;
    case Step::ShiftKey: grid.key(step.key, true, false); break;
    case Step::ControlKey: grid.key(step.key, false, true); break;
    case Step::Wheel: grid.wheel(step.value); break;
    case Step::ScrollTo: grid.scrollTo(step.value); break;
    case Step::SetCurrent: grid.setCurrentRow(step.value); break;
    }
}

TEST(GridModel, SelectionAndScrolling)
{
    struct Case {
        const char* name;
        int rowCount;
        std::vector<Step> steps;
        int current;
        int first;
        int last;
        int top;
    };
    const Point bottomBorder{100, 179};
    const Point lastInnerLine{100, 178};
    const Case cases[] = {
        // Clicks.
        {"click a data row", 5, {press(3), release()}, 3, 3, 3, 1},
        {"click the last data row", 5, {press(4), release()}, 4, 4, 4, 1},
        {"click the header changes nothing", 5, {setCurrent(2), press(0), release()}, 2, 2, 2, 1},
        {"click below the rows changes nothing", 5, {setCurrent(2), press(7), release()}, 2, 2, 2, 1},
        {"shift-click highlights, keeps current", 8, {press(2), release(), shiftPress(6), release()}, 2, 2, 6, 1},
        {"shift-click above", 8, {press(2), release(), shiftPress(6), shiftPress(1)}, 2, 1, 2, 1},
        {"plain click collapses the range", 8, {press(2), shiftPress(6), press(5)}, 5, 5, 5, 1},
        // Drags.
        {"drag keeps the start current", 8, {press(3), drag(rowPoint(5)), drag(rowPoint(6)), release()}, 3, 3, 6, 1},
        {"drag sideways counts the height", 8, {press(3), drag({1000, rowPoint(5).y})}, 3, 3, 5, 1},
        {"drag without a press does nothing", 8, {drag(rowPoint(6))}, 1, 1, 1, 1},
        {"drag after release does nothing", 8, {press(3), release(), drag(rowPoint(6))}, 3, 3, 3, 1},
        {"drag from the header does nothing", 8, {press(0), drag(rowPoint(6))}, 1, 1, 1, 1},
        {"drag past the bottom scrolls", 31,
         {press(2), drag(rowPoint(10)), drag(bottomBorder), drag(lastInnerLine)}, 2, 2, 12, 3},
        {"drag back onto the header scrolls up", 31,
         {press(2), drag(rowPoint(10)), drag(bottomBorder), drag(lastInnerLine), drag(rowPoint(0))}, 2, 2, 2, 2},
        // Keys.
        {"down", 5, {key(Key::Down), key(Key::Down)}, 3, 3, 3, 1},
        {"up stops at row 1", 5, {setCurrent(2), key(Key::Up), key(Key::Up), key(Key::Up)}, 1, 1, 1, 1},
        {"down stops at the last row", 5, {setCurrent(3), key(Key::Down), key(Key::Down)}, 4, 4, 4, 1},
        {"shift down extends", 8, {setCurrent(2), shiftKey(Key::Down), shiftKey(Key::Down)}, 4, 2, 4, 1},
        {"shift up extends", 8, {setCurrent(5), shiftKey(Key::Up)}, 4, 4, 5, 1},
        {"page down", 40, {key(Key::PageDown)}, 11, 11, 11, 2},
        {"page up", 40, {setCurrent(30), key(Key::PageUp)}, 20, 20, 20, 20},
        {"home and end alone do nothing", 40, {setCurrent(5), key(Key::Home), key(Key::End)}, 5, 5, 5, 1},
        {"control end", 31, {controlKey(Key::End)}, 30, 30, 30, 21},
        {"control home", 31, {setCurrent(30), controlKey(Key::Home)}, 1, 1, 1, 1},
        {"empty list stays on row 0", 1, {key(Key::Down), key(Key::Up)}, 0, 0, 0, 0},
        // Wheel and scroll bar.
        {"wheel towards the user moves down", 31, {wheel(-3)}, 4, 4, 4, 1},
        {"wheel away stops at row 1", 31, {setCurrent(2), wheel(5)}, 1, 1, 1, 1},
        {"scroll bar moves rows, not the current row", 31, {controlKey(Key::End), scrollTo(0)}, 30, 30, 30, 1},
        {"scroll bar past its end", 31, {scrollTo(500)}, 1, 1, 1, 21},
        {"click after scrolling", 31, {controlKey(Key::End), press(2)}, 22, 22, 22, 21},
    };
    for (const Case& c : cases) {
        GridModel grid = mainWindowGrid(c.rowCount);
        for (const Step& step : c.steps)
            run(grid, step);
        EXPECT_EQ(grid.currentRow(), c.current) << c.name;
        EXPECT_EQ(grid.selectedRows(), std::make_pair(c.first, c.last)) << c.name;
        EXPECT_EQ(grid.topRow(), c.top) << c.name;
    }
}

TEST(GridModel, DoubleClickAnywhereInTheCellArea)
{
    struct Case {
        const char* name;
        int rowCount;
        Point point;
        bool raised;
    };
    const Case cases[] = {
        {"data row", 5, rowPoint(3), true},
        {"header row", 5, rowPoint(0), true},
        {"below the last row", 5, rowPoint(8), true},
        {"empty list, below", 1, rowPoint(5), true},
        {"left border", 5, {1, 40}, false},
        {"scroll bar", 40, {360, 40}, false},
    };
    for (const Case& c : cases) {
        GridModel grid = mainWindowGrid(c.rowCount);
        grid.setCurrentRow(2);
        const int current = grid.currentRow();
        EXPECT_EQ(grid.doubleClickRaised(c.point), c.raised) << c.name;
        EXPECT_EQ(grid.currentRow(), current) << c.name;
    }
}

TEST(GridModel, FramePaintsOnlyTheRowsItTouches)
{
    struct Case {
        const char* name;
        int rowCount;
        int topRow;
        Rect dirty;
        GridModel::PaintRows expected;
    };
    const Case cases[] = {
        {"whole grid, few rows", 5, 1, {0, 0, 369, 180}, {1, 1, 4}},
        // The header and the ten rows that fit, whatever the row count.
        {"whole grid, many rows", 100001, 1, {0, 0, 369, 180}, {1, 1, 10}},
        {"scrolled far", 100001, 50000, {0, 0, 369, 180}, {1, 50000, 50009}},
        {"one row", 100001, 1, {2, 2 + 3 * 16, 50, 16}, {1, 3, 3}},
        {"header only", 40, 1, {2, 2, 50, 10}, {1, 1, 0}},
        {"the border only", 40, 1, {0, 0, 2, 180}, {0, 1, 0}},
        {"empty list", 1, 0, {0, 0, 369, 180}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        GridModel grid = mainWindowGrid(c.rowCount);
        grid.setTopRow(c.topRow);
        EXPECT_EQ(grid.rowsToPaint(c.dirty), c.expected) << c.name;
    }
}

TEST(GridModel, ChangesTellTheBackendWhatToShow)
{
    using Changes = GridModel::Changes;
    GridModel grid = mainWindowGrid(5);
    EXPECT_EQ(grid.setRowCount(5), Changes{});
    EXPECT_EQ(grid.setCurrentRow(1), Changes{});
    EXPECT_EQ(grid.setCurrentRow(3), (Changes{.repaint = true, .currentRowChanged = true}));
    // A new anchor only: painted, the current row unchanged.
    EXPECT_EQ(grid.press(rowPoint(4), true), (Changes{.repaint = true}));
    // Fewer rows clamp the current row.
    EXPECT_EQ(grid.setRowCount(3), (Changes{.repaint = true, .scrolled = true, .currentRowChanged = true}));
    EXPECT_EQ(grid.currentRow(), 2);
    // Scrolling a long list into view moves the scroll bar.
    grid.setRowCount(100);
    EXPECT_EQ(grid.setCurrentRow(50), (Changes{.repaint = true, .scrolled = true, .currentRowChanged = true}));
    EXPECT_EQ(grid.scrollValue(), 40);
    // Down to the header row alone: it is current and can be selected.
    grid.setRowCount(1);
    EXPECT_EQ(grid.fixedRowCount(), 0);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_TRUE(grid.isSelected(0));
}

} // namespace
} // namespace ui
