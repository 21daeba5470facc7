// The string grid's layout and what a frame paints, without any toolkit. Its
// answers to input are the table of GridInputCases.h, which every backend
// replays through its own input path.

#include "Printers.h"

#include "ui/GridModel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ui {

std::ostream& operator<<(std::ostream& out, const GridModel::PaintRows& rows)
{
    return out << "{fixed " << rows.fixedRows << ", " << rows.first << " to " << rows.last << "}";
}

namespace {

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
