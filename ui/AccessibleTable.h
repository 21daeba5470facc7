#pragma once

#include "ui/Accessibility.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

// What an element that a reader sees as a table answers besides what every
// element does (Element::accessibleTable()): its rows are its children, the
// header rows first, and each row has a cell for every column a reader is
// given. The tree asks for rows and cells only when a reader does. Rows and
// columns count from 0; a column of -1 means the row.
class AccessibleTable {
public:
    virtual int accessibleRowCount() const = 0;
    virtual int accessibleHeaderRowCount() const = 0;
    virtual int accessibleColumnCount() const = 0;
    virtual std::string accessibleCellName(int row, int column) const = 0;
    // Where a row or cell lies, in the element's coordinates: what of it is
    // shown, or, scrolled out of view, where it would be drawn.
    virtual Rect accessibleBounds(int row, int column) const = 0;
    // Whether any of the cell is in view.
    virtual bool accessibleCellShown(int row, int column) const = 0;
    virtual bool accessibleRowSelected(int row) const = 0;
    // Every selected row, in order, without asking each row.
    virtual std::vector<int> accessibleSelectedRows() const = 0;
    // The row the keyboard moves, or -1.
    virtual int accessibleCurrentRow() const = 0;
    // The row, or the cell, or the element itself at a point in the element's
    // coordinates.
    virtual AccessibleNode accessibleNodeAt(Point position) const = 0;
    // Makes a row current, as a click on it would.
    virtual void selectAccessibleRow(int row) = 0;
    // The default action of a data row and its cells, as the program names
    // it, and what does it, as the user would.
    virtual AccessibleAction accessibleRowAction() const = 0;
    virtual void doAccessibleRowAction(int row) = 0;

    // Ties a reader's tree to the table's own notifiers, to hear when the
    // current row moves and when what the rows first to last show changes;
    // returns what unties it again.
    virtual std::function<void()> observeRows(std::function<void(int row)> currentRowChanged,
                                              std::function<void(int first, int last)> rowsChanged) = 0;

protected:
    ~AccessibleTable() = default;
};

} // namespace ui
