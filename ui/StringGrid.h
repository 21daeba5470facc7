#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class QScrollBar;

namespace ui {

// The main window's string grid (VCL's TStringGrid with goRowSelect and
// goRangeSelect, no editing, no sizing or moving), custom-painted:
//
// - 4 columns of 57, 207, 98 and 64 pixels, rows 15 pixels high, 1-pixel lines after
//   every column and row; columns 0 to 2 with their lines fill the inner width of
//   365, so column 3 lies beyond the right edge.
// - A 2-pixel sunken border around an inner area of 365 x 176 pixels.
// - Row 0 is a fixed header row (teal, black lines) while there are data rows; with
//   row 0 alone it is drawn as data (silver, grey lines) and can become current.
// - Whole-row selection: one current row and a highlighted range between it and the
//   anchor. Click makes a row current; Shift-click and drag move the anchor; cursor
//   keys move the current row, and without Shift the anchor with it.
// - A vertical scroll bar only while the rows do not all fit; never a horizontal one.
//
// Cell texts are kept only where setCell() wrote them; every other cell asks the
// cell provider, so a grid of any number of rows stores nothing per row. Painting
// touches only the rows that intersect the area to paint.
class StringGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int ColumnCount = 4;
    static constexpr std::array<int, ColumnCount> ColumnWidths = {57, 207, 98, 64};
    static constexpr int RowHeight = 15;
    static constexpr int LineWidth = 1;
    static constexpr int RowPitch = RowHeight + LineWidth;
    static constexpr int BorderWidth = 2;
    static constexpr int InnerWidth = 365;
    static constexpr int InnerHeight = 176;
    static constexpr int ScrollBarWidth = 17;
    static constexpr int TextIndent = 2;

    using CellProvider = std::function<QString(int row, int column)>;
    using DblClickHandler = std::function<void(StringGrid& sender)>;

    explicit StringGrid(QWidget* parent);

    int rowCount() const { return m_rowCount; }
    // At least 1. The current row and the anchor are clamped to the new rows.
    void setRowCount(int rowCount);
    // 1 while there are data rows (more than one row), else 0.
    int fixedRowCount() const { return m_rowCount > 1 ? 1 : 0; }

    // The text of a cell: what setCell() wrote, else what the provider gives.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    void setCellProvider(CellProvider provider);
    // Repaints after the data behind the provider changed.
    void refresh() { update(); }

    int currentRow() const { return m_currentRow; }
    // Makes the row current and the only highlighted one, scrolled into view.
    void setCurrentRow(int row);
    // The highlighted rows, first and last, the current row among them.
    std::pair<int, int> selectedRows() const;
    // The first scrollable row shown below the fixed rows.
    int topRow() const { return m_topRow; }
    void setTopRow(int row);

    QScrollBar* verticalScrollBar() const { return m_scrollBar; }
    bool scrollBarShown() const;

    // Hit test in widget coordinates: the row whose cells (with their lines) lie
    // under the point, or nothing outside the cells. Pure; needs no painting.
    std::optional<int> rowAt(QPoint position) const;
    // Whether the point lies in the cell area: the inner area less the scroll bar,
    // whether or not a row is there.
    bool inCellArea(QPoint position) const;
    // The rectangle of a cell without its lines, in widget coordinates; empty when
    // the cell is scrolled out of view.
    QRect cellRect(int row, int column) const;

    // The double-click handler, called through the dispatch point on a left
    // double-click anywhere in the cell area.
    void setOnDblClick(DblClickHandler handler) { m_onDblClick = std::move(handler); }

signals:
    // Emitted after the handler ran. Slots must not throw.
    void doubleClicked();
    void currentRowChanged(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect cellArea() const;
    int fullyVisibleScrollRows() const;
    int maxTopRow() const;
    int rowTop(int row) const;
    void updateScrollBar();
    void moveSelection(int current, int anchor);
    void scrollIntoView(int row);
    void paintBorder(QPainter& painter) const;
    void paintRow(QPainter& painter, int row, int top) const;

    std::map<std::pair<int, int>, QString> m_cells;
    CellProvider m_provider;
    DblClickHandler m_onDblClick;
    QScrollBar* m_scrollBar = nullptr;
    int m_rowCount = 5;
    int m_currentRow = 1;
    int m_anchorRow = 1;
    int m_topRow = 1;
    bool m_selecting = false;
    bool m_updatingScrollBar = false;
};

} // namespace ui
