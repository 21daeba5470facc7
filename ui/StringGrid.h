#pragma once

#include "ui/AccessibleTable.h"
#include "ui/Element.h"
#include "ui/GridModel.h"
#include "ui/Notifier.h"
#include "ui/Platform.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// The string grid (VCL's TStringGrid with goRowSelect and goRangeSelect, no
// editing, no sizing or moving of rows or columns). Its behaviour is the
// GridModel's; the window that uses it sets its column widths, row height and
// inner size, and the colours of its cells and lines. It paints itself: a
// sunken edge, the cells with their lines and texts, the current and
// highlighted rows in the system's selection colours, and it keeps the window
// system's own vertical scroll bar beside the cells while the rows do not all
// fit.
//
// Cell texts (bytes of the system's character set) are kept only where
// setCell() wrote them; every other cell asks the cell provider, so a grid of
// any number of rows stores nothing per row. A paint asks only for the rows it
// shows.
class StringGrid : public Element, private AccessibleTable, private ScrollBarClient {
public:
    using CellProvider = std::function<std::string(int row, int column)>;

    // What the window paints the cells and the lines between them in, the
    // header rows' and the data rows' (a highlighted data row is in the
    // system's selection colour). Black until set.
    struct Colours {
        Colour header;
        Colour headerLine;
        Colour data;
        Colour dataLine;
        friend bool operator==(const Colours&, const Colours&) = default;
    };

    explicit StringGrid(Form& form);
    ~StringGrid() override;

    // Layout.
    void setColumnWidths(std::vector<int> widths);
    void setRowHeight(int height);
    void setInnerSize(Size size);
    const Font& font() const { return m_font; }
    void setFont(Font font);
    const Colours& colours() const { return m_colours; }
    void setColours(const Colours& colours);

    int rowCount() const { return m_model.rowCount(); }
    // At least 1. The current row and the anchor are clamped to the new rows.
    void setRowCount(int rowCount);
    int fixedRowCount() const { return m_model.fixedRowCount(); }

    // The text of a cell: what setCell() wrote, else what the provider gives.
    std::string cell(int row, int column) const;
    void setCell(int row, int column, std::string text);
    void setCellProvider(CellProvider provider);
    // Repaints after the data behind the provider changed, and tells a reader
    // what the rows in view show now: every row, or one.
    void refresh();
    void refreshRow(int row);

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

    // The events. A double-click is a left double-click anywhere in the cell
    // area; it acts on the current row.
    Notifier<StringGrid&>& doubleClicked() { return m_doubleClicked; }
    Notifier<StringGrid&, int>& currentRowChanged() { return m_currentRowChanged; }

    // Double-clicks the row as the mouse would: its first press makes the row
    // current, scrolled into view, its second raises the double-click.
    void doubleClick(int row);

    // To a reader the grid is a table (AccessibleTable.h) of the columns it
    // shows: those that start inside its inner area. A cell's text is heard
    // without the leading blanks that indent it on the screen. A data row's
    // default action is the double-click, which only the program can name
    // by what its handler does; none until it does.
    AccessibleRole accessibleRole() const override { return AccessibleRole::Table; }
    AccessibleStates accessibleStates() const override;
    AccessibleTable* accessibleTable() override { return this; }
    void setAccessibleRowAction(AccessibleAction action) { m_rowAction = action; }

protected:
    void paint(Painter& painter) const override;
    bool isOpaque() const override { return true; }
    bool takesFocus() const override { return true; }
    void mousePress(MouseButton button, ShiftState shift, Point position, int clickCount) override;
    void mouseRelease(MouseButton button, ShiftState shift, Point position) override;
    void mouseMove(MouseButtons held, ShiftState shift, Point position) override;
    void mouseCaptureLost() override { m_model.release(); }
    void wheel(int delta, ShiftState shift) override;
    void keyPress(Key key, ShiftState shift) override;
    void geometryChanged() override { updateScrollBar(); }
    void visibilityChanged() override { updateScrollBar(); }

private:
    // For tests, which compare the window system's scroll bar with the
    // model's.
    friend struct StringGridProbe;

    int accessibleRowCount() const override { return rowCount(); }
    int accessibleHeaderRowCount() const override { return fixedRowCount(); }
    int accessibleColumnCount() const override;
    std::string accessibleCellName(int row, int column) const override;
    Rect accessibleBounds(int row, int column) const override;
    bool accessibleCellShown(int row, int column) const override { return !cellRect(row, column).isEmpty(); }
    bool accessibleRowSelected(int row) const override { return m_model.isSelected(row); }
    std::vector<int> accessibleSelectedRows() const override;
    int accessibleCurrentRow() const override { return currentRow(); }
    AccessibleNode accessibleNodeAt(Point position) const override;
    void selectAccessibleRow(int row) override { setCurrentRow(row); }
    AccessibleAction accessibleRowAction() const override { return m_rowAction; }
    void doAccessibleRowAction(int row) override { doubleClick(row); }
    std::function<void()> observeRows(std::function<void(int row)> currentRowChanged,
                                      std::function<void(int first, int last)> rowsChanged) override;

    void scrolledTo(int value) noexcept override;
    void apply(GridModel::Changes changes);
    void updateScrollBar();
    void paintEdge(Painter& painter) const;
    void paintRow(Painter& painter, int row) const;

    GridModel m_model;
    std::unique_ptr<ScrollBarDriver> m_scrollBar;
    std::map<std::pair<int, int>, std::string> m_cells;
    CellProvider m_provider;
    Notifier<StringGrid&> m_doubleClicked;
    Notifier<StringGrid&, int> m_currentRowChanged;
    Notifier<int, int> m_rowsChanged;
    AccessibleAction m_rowAction = AccessibleAction::None;
    Font m_font;
    Colours m_colours{};
};

} // namespace ui
