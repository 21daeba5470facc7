#pragma once

#include "ui/Geometry.h"

#include <optional>
#include <utility>
#include <vector>

namespace ui {

// Everything the string grid does, free of any toolkit, so that every backend
// behaves alike: the layout of the rows and columns, whole-row selection with a
// current row and an anchor, scrolling, the hit test, the answer to each mouse and
// key input, and which rows a frame must paint. The grid element feeds it the
// input its form routes to it, and repaints and tells its observers what the
// Changes it returns name.
//
// The layout (VCL's TStringGrid with goRowSelect and goRangeSelect, no fixed
// column): columns of the widths the window sets, rows of one height, a 1-pixel
// line after every column and row, a 2-pixel sunken border around an inner area of
// the size the window sets. Row 0 is a fixed header row while there are data rows;
// with row 0 alone it is a data row and can become current. A vertical scroll bar
// takes the right edge of the inner area only while the rows do not all fit.
//
// Coordinates are the grid element's own, its top-left corner at (0, 0).
class GridModel {
public:
    static constexpr int LineWidth = 1;
    static constexpr int BorderWidth = 2;
    static constexpr int ScrollBarWidth = 17;
    static constexpr int TextIndent = 2;

    // What an operation changed, for the backend to show.
    struct Changes {
        bool repaint = false;           // the cells must be painted again
        bool scrolled = false;          // the scroll bar must follow (range, value, shown)
        bool currentRowChanged = false; // observers want to know

        Changes& operator|=(const Changes& other);
        friend bool operator==(const Changes&, const Changes&) = default;
    };

    // Rows a frame paints: the fixed rows 0 to fixedRows - 1, then the scrollable
    // rows first to last (none when first > last).
    struct PaintRows {
        int fixedRows = 0;
        int first = 1;
        int last = 0;

        friend bool operator==(const PaintRows&, const PaintRows&) = default;
    };

    // Layout, as the window that uses the grid sets it.
    Changes setColumnWidths(std::vector<int> widths);
    int columnCount() const { return static_cast<int>(m_columnWidths.size()); }
    Changes setRowHeight(int height);
    int rowPitch() const { return m_rowHeight + LineWidth; }
    Size innerSize() const { return m_innerSize; }
    Changes setInnerSize(Size size);

    // Rows.
    int rowCount() const { return m_rowCount; }
    // At least 1. The current row, the anchor and the top row are clamped to the
    // new rows.
    Changes setRowCount(int rowCount);
    // 1 while there are data rows (more than one row), else 0.
    int fixedRowCount() const { return m_rowCount > 1 ? 1 : 0; }

    // Selection: the current row and the anchor, the highlighted rows between them.
    int currentRow() const { return m_currentRow; }
    std::pair<int, int> selectedRows() const;
    bool isSelected(int row) const;
    // Makes the row current and the only highlighted one, scrolled into view.
    Changes setCurrentRow(int row);

    // Scrolling: the first scrollable row shown below the fixed rows.
    int topRow() const { return m_topRow; }
    Changes setTopRow(int row);
    // Scrollable rows that fit whole below the fixed rows, at least 1.
    int pageRows() const;
    bool scrollBarShown() const;
    Rect scrollBarRect() const;
    // The scroll bar's range is 0 to scrollMaximum(); its value is the top row
    // counted from the first scrollable row.
    int scrollMaximum() const;
    int scrollValue() const { return m_topRow - fixedRowCount(); }
    Changes scrollTo(int value) { return setTopRow(value + fixedRowCount()); }

    // Geometry. The cell area is the inner area less the scroll bar.
    Rect cellArea() const;
    bool inCellArea(Point position) const { return cellArea().contains(position); }
    // The row whose cells (with their lines) lie under the point, or nothing
    // outside the cells.
    std::optional<int> rowAt(Point position) const;
    int columnLeft(int column) const; // from the inner area's left edge
    int rowTop(int row) const;        // in element coordinates, as scrolled now
    // A cell without its lines, unclipped, as scrolled now.
    Rect cellBox(int row, int column) const;
    // The part of a cell the cell area shows; empty when scrolled out of view.
    Rect cellRect(int row, int column) const;
    PaintRows rowsToPaint(Rect dirty) const;

    // Input. press() is a left-button press in the cell area: a data row under the
    // pointer becomes current, or with Shift the anchor, and a drag begins.
    // drag() follows the pointer while the left button is held, scrolling one row
    // per move past the top or bottom; it returns nothing unless a drag began.
    Changes press(Point position, bool shift);
    Changes drag(Point position);
    void release() { m_dragging = false; }
    // Whether a left double-click at the point raises the grid's double-click: it
    // does anywhere in the cell area, and changes no row.
    bool doubleClickRaised(Point position) const { return inCellArea(position); }
    // Cursor keys move the current row, with Shift only it; Control+Home and
    // Control+End go to the first and last rows. Other keys change nothing.
    Changes key(Key key, bool shift, bool control);
    // A turn of the wheel, in units of 1/WheelNotch of a notch (positive: away
    // from the user): every whole notch moves the current row one row up. What
    // is left of a notch is kept for the next turn, so that fine-grained wheels
    // and touchpads, which send parts of a notch, move the rows too.
    Changes wheel(int delta);

private:
    // After the rows' height or the inner area changed: the top row is clamped
    // to what fits now.
    Changes relaidOut();
    Changes moveSelection(int current, int anchor);
    Changes scrollIntoView(int row);
    int maxTopRow() const;
    int clampRow(int row) const;

    // Until the window sets them: VCL's five columns of 64 pixels and rows of 24,
    // and no inner area.
    std::vector<int> m_columnWidths = {64, 64, 64, 64, 64};
    Size m_innerSize;
    int m_rowHeight = 24;
    int m_rowCount = 5;
    int m_currentRow = 1;
    int m_anchorRow = 1;
    int m_topRow = 1;
    int m_wheelRemainder = 0;
    bool m_dragging = false;
};

} // namespace ui
