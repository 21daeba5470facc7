/*
 * Keeps the layout, scroll position and row selection of a grid, and answers every change with a
 * Changes telling what to repaint, scroll or report. Keys, the wheel, presses and drags work out a
 * row and pass it to moveSelection(); all but a press then call scrollIntoView(). The current and
 * anchor rows stay between fixedRowCount() and the last row, the top row between fixedRowCount()
 * and maxTopRow(). These limits follow from the row count, row height and inner size, so a setter
 * of one of them stores it first and clamps afterwards.
 */
#include "ui/GridModel.h"

#include <algorithm>

namespace ui {

GridModel::Changes& GridModel::Changes::operator|=(const Changes& other)
{
    repaint = repaint || other.repaint;
    scrolled = scrolled || other.scrolled;
    currentRowChanged = currentRowChanged || other.currentRowChanged;
    return *this;
}

GridModel::Changes GridModel::setColumnWidths(std::vector<int> widths)
{
    if (widths == m_columnWidths)
        return {};
    m_columnWidths = std::move(widths);
    return {.repaint = true};
}

GridModel::Changes GridModel::setRowHeight(int height)
{
    // At least 1, which keeps rowPitch(), the divisor in pageRows(), rowAt() and rowsToPaint(),
    // above zero.
    height = std::max(1, height);
    if (height == m_rowHeight)
        return {};
    m_rowHeight = height;
    return relaidOut();
}

GridModel::Changes GridModel::setInnerSize(Size size)
{
    if (size == m_innerSize)
        return {};
    m_innerSize = size;
    return relaidOut();
}

GridModel::Changes GridModel::relaidOut()
{
    // Taller areas lower the limit: 100 rows of pitch 25 in a height of 250 allow a top row of 91,
    // in 500 only 81. The selection stays, even if it is now out of view.
    m_topRow = std::clamp(m_topRow, fixedRowCount(), maxTopRow());
    return {.repaint = true, .scrolled = true};
}

GridModel::Changes GridModel::setRowCount(int rowCount)
{
    rowCount = std::max(1, rowCount);
    if (rowCount == m_rowCount)
        return {};
    // Stored before the clamps, which all read it. Going from 1 row to 5 turns row 0 into the
    // header, so a current row 0 becomes 1 and is reported as changed.
    m_rowCount = rowCount;
    const int oldCurrent = m_currentRow;
    m_currentRow = clampRow(m_currentRow);
    m_anchorRow = clampRow(m_anchorRow);
    m_topRow = std::clamp(m_topRow, fixedRowCount(), maxTopRow());
    return {.repaint = true, .scrolled = true, .currentRowChanged = oldCurrent != m_currentRow};
}

std::pair<int, int> GridModel::selectedRows() const
{
    return {std::min(m_currentRow, m_anchorRow), std::max(m_currentRow, m_anchorRow)};
}

bool GridModel::isSelected(int row) const
{
    const auto [first, last] = selectedRows();
    return row >= fixedRowCount() && row >= first && row <= last;
}

GridModel::Changes GridModel::setCurrentRow(int row)
{
    Changes changes = moveSelection(row, row);
    // Runs even when the selection did not change, so a current row that was scrolled away comes
    // back. It takes m_currentRow because row may have been out of range.
    changes |= scrollIntoView(m_currentRow);
    return changes;
}

GridModel::Changes GridModel::setTopRow(int row)
{
    row = std::clamp(row, fixedRowCount(), maxTopRow());
    if (row == m_topRow)
        return {};
    m_topRow = row;
    return {.repaint = true, .scrolled = true};
}

int GridModel::pageRows() const
{
    // A row that fits only in part is not counted: height 260 at pitch 25 with a header gives 235
    // / 25 = 9. The minimum of 1 keeps Page Up and Page Down moving in a tiny area.
    return std::max(1, (m_innerSize.height - fixedRowCount() * rowPitch()) / rowPitch());
}

bool GridModel::scrollBarShown() const
{
    return m_rowCount * rowPitch() > m_innerSize.height;
}

Rect GridModel::scrollBarRect() const
{
    return {BorderWidth + m_innerSize.width - ScrollBarWidth, BorderWidth, ScrollBarWidth, m_innerSize.height};
}

int GridModel::scrollMaximum() const
{
    return maxTopRow() - fixedRowCount();
}

int GridModel::maxTopRow() const
{
    // With this top row the last row is the last whole one shown; when all rows fit, it equals
    // fixedRowCount() and nothing scrolls.
    return std::max(fixedRowCount(), m_rowCount - pageRows());
}

int GridModel::clampRow(int row) const
{
    return std::clamp(row, fixedRowCount(), m_rowCount - 1);
}

Rect GridModel::cellArea() const
{
    const int width = m_innerSize.width - (scrollBarShown() ? ScrollBarWidth : 0);
    return {BorderWidth, BorderWidth, width, m_innerSize.height};
}

std::optional<int> GridModel::rowAt(Point position) const
{
    const Rect area = cellArea();
    if (!area.contains(position))
        return std::nullopt;
    const int y = position.y - area.top;
    const int fixed = fixedRowCount();
    if (y < fixed * rowPitch())
        return y / rowPitch();
    // With a header, pitch 25 and top row 10, y = 80 gives 10 + 55 / 25 = row 12. The line under a
    // row counts as part of that row.
    const int row = m_topRow + (y - fixed * rowPitch()) / rowPitch();
    if (row >= m_rowCount)
        return std::nullopt;
    return row;
}

int GridModel::columnLeft(int column) const
{
    int left = 0;
    for (int c = 0; c < column && c < columnCount(); ++c)
        left += m_columnWidths[static_cast<std::size_t>(c)] + LineWidth;
    return left;
}

int GridModel::rowTop(int row) const
{
    const int fixed = fixedRowCount();
    if (row < fixed)
        return BorderWidth + row * rowPitch();
    return BorderWidth + fixed * rowPitch() + (row - m_topRow) * rowPitch();
}

Rect GridModel::cellBox(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    return {BorderWidth + columnLeft(column), rowTop(row), m_columnWidths[static_cast<std::size_t>(column)],
            m_rowHeight};
}

Rect GridModel::cellRect(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columnCount())
        return {};
    // rowTop() would place the row just above the top row exactly over the header, where clipping
    // to the cell area would not remove it.
    if (row >= fixedRowCount() && row < m_topRow)
        return {};
    return cellBox(row, column).intersected(cellArea());
}

GridModel::PaintRows GridModel::rowsToPaint(Rect dirty) const
{
    const Rect area = cellArea();
    dirty = dirty.intersected(area);
    if (dirty.isEmpty())
        return {};
    const int fixed = fixedRowCount();
    // Scrollable rows are computed from the dirty rectangle rather than walked.
    const int scrollTop = area.top + fixed * rowPitch();
    if (dirty.bottom() < scrollTop)
        return {.fixedRows = fixed};
    // A dirty rectangle that starts in the header counts from the top row.
    const int firstOffset = std::max(0, dirty.top - scrollTop) / rowPitch();
    const int lastOffset = (dirty.bottom() - scrollTop) / rowPitch();
    // Below the last row, first exceeds last, which means no scrollable rows.
    return {.fixedRows = fixed,
            .first = m_topRow + firstOffset,
            .last = std::min(m_rowCount - 1, m_topRow + lastOffset)};
}

GridModel::Changes GridModel::moveSelection(int current, int anchor)
{
    current = clampRow(current);
    anchor = clampRow(anchor);
    // Compared after clamping, so pressing Up on the first data row changes nothing.
    if (current == m_currentRow && anchor == m_anchorRow)
        return {};
    const bool currentChanged = current != m_currentRow;
    m_currentRow = current;
    m_anchorRow = anchor;
    return {.repaint = true, .currentRowChanged = currentChanged};
}

GridModel::Changes GridModel::scrollIntoView(int row)
{
    if (row < fixedRowCount())
        return {};
    if (row < m_topRow)
        return setTopRow(row);
    // With top row 10 and 9 whole rows, 10 to 18 are in view; row 19 makes the top row 19 - 9 + 1
    // = 11.
    if (row >= m_topRow + pageRows())
        return setTopRow(row - pageRows() + 1);
    return {};
}

GridModel::Changes GridModel::press(Point position, bool shift)
{
    const std::optional<int> row = rowAt(position);
    if (!row || *row < fixedRowCount())
        return {};
    m_dragging = true;
    // With Shift the current row stays and the pressed row becomes the anchor, the end that drag()
    // goes on moving.
    return shift ? moveSelection(m_currentRow, *row) : moveSelection(*row, *row);
}

GridModel::Changes GridModel::drag(Point position)
{
    if (!m_dragging)
        return {};
    // Past the top or the bottom of the scrollable rows a drag scrolls one row per
    // move; sideways, the row under the pointer's height counts.
    const Rect area = cellArea();
    const int scrollTop = area.top + fixedRowCount() * rowPitch();
    int row = 0;
    if (position.y < scrollTop) {
        row = m_topRow - 1;
    } else if (position.y > area.bottom()) {
        // The first row not wholly shown, so scrollIntoView() moves the top row by exactly one.
        row = m_topRow + pageRows();
    } else {
        // Testing at the left edge keeps a pointer beside the cells on its row.
        const std::optional<int> under = rowAt({area.left, position.y});
        if (!under)
            return {};
        row = *under;
    }
    Changes changes = moveSelection(m_currentRow, clampRow(row));
    // The anchor is the end that moved, so it is the one to follow.
    changes |= scrollIntoView(m_anchorRow);
    return changes;
}

GridModel::Changes GridModel::key(Key key, bool shift, bool control)
{
    int target = m_currentRow;
    switch (key) {
    case Key::Up: target = m_currentRow - 1; break;
    case Key::Down: target = m_currentRow + 1; break;
    case Key::PageUp: target = m_currentRow - pageRows(); break;
    case Key::PageDown: target = m_currentRow + pageRows(); break;
    case Key::Home: target = control ? 0 : m_currentRow; break;
    case Key::End: target = control ? m_rowCount - 1 : m_currentRow; break;
    // The table is read only: no key toggles, opens or edits a row, whatever
    // other programs' tables do with it.
    case Key::Enter:
    case Key::Space:
    case Key::F2:
    case Key::Insert:
    case Key::Delete:
    case Key::Plus:
    case Key::Minus:
    case Key::Other: return {};
    }
    target = clampRow(target);
    // Home or End without Control leaves the target on the current row, yet without Shift still
    // shrinks a range to it.
    Changes changes = moveSelection(target, shift ? m_anchorRow : target);
    changes |= scrollIntoView(m_currentRow);
    return changes;
}

GridModel::Changes GridModel::wheel(int delta)
{
    m_wheelRemainder += delta;
    const int steps = m_wheelRemainder / WheelNotch;
    // Division truncates toward zero, so the remainder keeps its sign: two half notches one way
    // make a step, while opposite halves cancel out.
    m_wheelRemainder -= steps * WheelNotch;
    if (steps == 0)
        return {};
    const int target = clampRow(m_currentRow - steps);
    Changes changes = moveSelection(target, target);
    changes |= scrollIntoView(m_currentRow);
    return changes;
}

} // namespace ui
