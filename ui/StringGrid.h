#pragma once

#include "ui/Element.h"
#include "ui/GridModel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class StringGridDriver;

// The string grid (VCL's TStringGrid with goRowSelect and goRangeSelect, no
// editing, no sizing or moving of rows or columns). Its behaviour is the
// GridModel's; the window that uses it sets its column widths, row height and
// inner size.
//
// Cell texts (Windows-1252 bytes) are kept only where setCell() wrote them; every
// other cell asks the cell provider, so a grid of any number of rows stores
// nothing per row. A frame paints only the rows that intersect the area to paint.
class StringGrid : public Element {
public:
    using CellProvider = std::function<std::string(int row, int column)>;
    using DblClickHandler = std::function<void(StringGrid& sender)>;

    explicit StringGrid(Form& form);
    ~StringGrid() override;

    // Layout.
    void setColumnWidths(std::vector<int> widths);
    void setRowHeight(int height);
    void setInnerSize(Size size);
    const Font& font() const { return m_font; }
    void setFont(Font font);

    int rowCount() const { return m_model.rowCount(); }
    // At least 1. The current row and the anchor are clamped to the new rows.
    void setRowCount(int rowCount);
    int fixedRowCount() const { return m_model.fixedRowCount(); }

    // The text of a cell: what setCell() wrote, else what the provider gives.
    std::string cell(int row, int column) const;
    void setCell(int row, int column, std::string text);
    void setCellProvider(CellProvider provider);
    // Repaints after the data behind the provider changed.
    void refresh();

    int currentRow() const { return m_model.currentRow(); }
    // Makes the row current and the only highlighted one, scrolled into view.
    void setCurrentRow(int row);
    // The highlighted rows, first and last, the current row among them.
    std::pair<int, int> selectedRows() const { return m_model.selectedRows(); }
    // The first scrollable row shown below the fixed rows.
    int topRow() const { return m_model.topRow(); }
    void setTopRow(int row);
    bool scrollBarShown() const { return m_model.scrollBarShown(); }

    // Hit test in the element's coordinates; pure, needs no painting.
    std::optional<int> rowAt(Point position) const { return m_model.rowAt(position); }
    bool inCellArea(Point position) const { return m_model.inCellArea(position); }
    Rect cellRect(int row, int column) const { return m_model.cellRect(row, column); }

    // Gives the grid the keyboard focus.
    void setFocus();

    // The double-click handler, called through the dispatch point on a left
    // double-click anywhere in the cell area.
    void setOnDblClick(DblClickHandler handler) { m_onDblClick = std::move(handler); }

    // Input, from the backend, in the element's coordinates. Each returns whether
    // the grid took the input; what it did not take goes on to the backend's own
    // handling.
    bool handleMouseDown(MouseButton button, ShiftState shift, Point position);
    bool handleMouseDrag(Point position);
    void handleMouseUp(MouseButton button);
    bool handleDoubleClick(MouseButton button, Point position);
    void handleKey(GridModel::Key key, ShiftState shift);
    bool handleWheel(int steps);
    void handleScroll(int value);

    const GridModel& model() const { return m_model; }
    StringGridDriver& driver() const { return *m_driver; }

private:
    StringGrid(Form& form, std::unique_ptr<StringGridDriver> driver);
    void apply(GridModel::Changes changes);

    std::unique_ptr<StringGridDriver> m_driver;
    GridModel m_model;
    std::map<std::pair<int, int>, std::string> m_cells;
    CellProvider m_provider;
    DblClickHandler m_onDblClick;
    Font m_font;
};

} // namespace ui
