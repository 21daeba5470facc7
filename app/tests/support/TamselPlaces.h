#pragma once

// Where a user points on the program's windows, in the design's pixels (96 to
// the inch) and each window's client coordinates: the one table that the
// tests on the null backend, on Qt and on the real Tamsel2.exe all click
// from. The numbers are the design's, written here rather than taken from the
// program, so that a window laid out otherwise fails the tests instead of
// moving their clicks with it. Standard C++ only: the Windows tests that
// drive Tamsel2.exe from outside include it too.

namespace tamselplaces {

struct Place {
    int x = 0;
    int y = 0;
};

// The main window's table: its place, the 2-pixel sunken edge its cells lie
// within, rows of 15 pixels and columns, each followed by a 1-pixel line.
inline constexpr int TableLeft = 8;
inline constexpr int TableTop = 33;
inline constexpr int TableEdge = 2;
inline constexpr int GridLine = 1;
inline constexpr int RowHeight = 15;
inline constexpr int ColumnWidths[] = {57, 207, 98, 64};

// A point inside a row as the screen shows it (0 the header row) and a
// column, a few pixels in from the cell's top-left corner.
constexpr Place tableRowPoint(int screenRow, int column = 1)
{
    int left = TableLeft + TableEdge + 5;
    for (int c = 0; c < column; ++c)
        left += ColumnWidths[c] + GridLine;
    return {left, TableTop + TableEdge + screenRow * (RowHeight + GridLine) + 7};
}

// The picture buttons, in their middles: the information button and the save
// button (OK) on the main window, the return button on the information window.
inline constexpr Place InformationButton{368, 16};
inline constexpr Place SaveButton{345, 262};
inline constexpr Place ReturnButton{340, 200};

// The return button shows itself while the pointer is over its hover place,
// from (319, 185) to (359, 216) inclusive, and hides at the first move
// outside it onto the background. The button's picture element is larger
// (319, 184, 50 x 41): right of and below the place lie strips of it.
inline constexpr Place ReturnHoverTopLeft{319, 185};
inline constexpr Place ReturnHoverBottomRight{359, 216};

struct HoverCase {
    const char* name;
    Place point;
    bool inside;
};

inline constexpr HoverCase ReturnHoverCases[] = {
    {"top-left corner of the hover place", {319, 185}, true},
    {"bottom-right corner", {359, 216}, true},
    {"middle", {340, 200}, true},
    {"left of it", {318, 200}, false},
    {"right of it, over the button's strip", {360, 200}, false},
    {"above it, on the button's top line", {340, 184}, false},
    {"below it, over the button's strip", {340, 217}, false},
    {"far away", {20, 20}, false},
};

} // namespace tamselplaces
