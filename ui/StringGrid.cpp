#include "ui/StringGrid.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Painter.h"

#include <algorithm>

namespace ui {

StringGrid::StringGrid(Form& form)
    : Element(form)
    , m_scrollBar(form.driver().newScrollBar(*this))
{
    // The grid's own redraw follows a change of rows first, then a reader.
    m_rowsChanged.add([this](int, int) { update(); });
    updateScrollBar();
}

StringGrid::~StringGrid() = default;

void StringGrid::apply(GridModel::Changes changes)
{
    if (changes.scrolled)
        updateScrollBar();
    if (changes.repaint)
        update();
    if (changes.currentRowChanged)
        m_currentRowChanged.notify(*this, m_model.currentRow());
}

void StringGrid::updateScrollBar()
{
    m_scrollBar->setArea(m_model.scrollBarRect().translated(geometry().topLeft()));
    m_scrollBar->setRange(m_model.scrollMaximum(), m_model.pageRows(), m_model.scrollValue());
    m_scrollBar->setVisible(!isHidden() && m_model.scrollBarShown());
}

void StringGrid::setColumnWidths(std::vector<int> widths)
{
    apply(m_model.setColumnWidths(std::move(widths)));
}

void StringGrid::setRowHeight(int height)
{
    apply(m_model.setRowHeight(height));
}

void StringGrid::setInnerSize(Size size)
{
    apply(m_model.setInnerSize(size));
}

void StringGrid::setFont(Font font)
{
    m_font = std::move(font);
    update();
}

void StringGrid::setColours(const Colours& colours)
{
    if (m_colours == colours)
        return;
    m_colours = colours;
    update();
}

void StringGrid::setRowCount(int rowCount)
{
    const GridModel::Changes changes = m_model.setRowCount(rowCount);
    std::erase_if(m_cells, [this](const auto& entry) { return entry.first.first >= m_model.rowCount(); });
    apply(changes);
}

std::string StringGrid::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_model.columnCount())
        return {};
    if (const auto found = m_cells.find({row, column}); found != m_cells.end())
        return found->second;
    return m_provider ? m_provider(row, column) : std::string();
}

void StringGrid::setCell(int row, int column, std::string text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_model.columnCount())
        return;
    const auto [stored, inserted] = m_cells.try_emplace({row, column}, text);
    if (!inserted) {
        if (stored->second == text)
            return;
        stored->second = std::move(text);
    }
    update(m_model.cellRect(row, column));
}

void StringGrid::setCellProvider(CellProvider provider)
{
    m_provider = std::move(provider);
    update();
}

void StringGrid::refresh()
{
    m_rowsChanged.notify(0, rowCount() - 1);
}

void StringGrid::refreshRow(int row)
{
    m_rowsChanged.notify(row, row);
}

void StringGrid::setCurrentRow(int row)
{
    apply(m_model.setCurrentRow(row));
}

void StringGrid::setTopRow(int row)
{
    apply(m_model.setTopRow(row));
}

void StringGrid::setFocus()
{
    form().setFocus(*this);
}

void StringGrid::scrolledTo(int value) noexcept
{
    Application::dispatch([&] { apply(m_model.scrollTo(value)); });
}

void StringGrid::mousePress(MouseButton button, ShiftState shift, Point position, int clickCount)
{
    if (button != MouseButton::Left)
        return;
    // The second press of a double-click raises the double-click and moves no
    // row: the first press made the row under the pointer current, and the
    // double-click acts on that one, wherever the second press lands.
    if (clickCount >= 2) {
        if (m_model.doubleClickRaised(position))
            m_doubleClicked.notify(*this);
        return;
    }
    if (m_model.inCellArea(position))
        apply(m_model.press(position, has(shift, ShiftState::Shift)));
}

void StringGrid::doubleClick(int row)
{
    setCurrentRow(row);
    m_doubleClicked.notify(*this);
}

AccessibleStates StringGrid::accessibleStates() const
{
    return AccessibleStates::Focusable | (hasFocus() ? AccessibleStates::Focused : AccessibleStates::None);
}

int StringGrid::accessibleColumnCount() const
{
    int shown = 0;
    while (shown < m_model.columnCount() && m_model.columnLeft(shown) < m_model.innerSize().width)
        ++shown;
    return shown;
}

std::string StringGrid::accessibleCellName(int row, int column) const
{
    std::string text = cell(row, column);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

Rect StringGrid::accessibleBounds(int row, int column) const
{
    if (column >= 0) {
        const Rect shown = cellRect(row, column);
        return shown.isEmpty() ? m_model.cellBox(row, column) : shown;
    }
    Rect whole;
    for (int c = 0; c < accessibleColumnCount(); ++c)
        whole = whole.united(m_model.cellBox(row, c));
    const Rect shown = whole.intersected(m_model.cellArea());
    return shown.isEmpty() ? whole : shown;
}

std::vector<int> StringGrid::accessibleSelectedRows() const
{
    std::vector<int> rows;
    const auto [first, last] = selectedRows();
    for (int row = std::max(first, 0); row <= last && row < rowCount(); ++row)
        rows.push_back(row);
    return rows;
}

AccessibleNode StringGrid::accessibleNodeAt(Point position) const
{
    const std::optional<int> row = rowAt(position);
    if (!row)
        return AccessibleNode::ofElement(*this);
    // A cell reaches over the line at its right.
    for (int column = 0; column < accessibleColumnCount(); ++column) {
        const Rect box = m_model.cellBox(*row, column);
        if (position.x >= box.left && position.x <= box.right() + GridModel::LineWidth)
            return AccessibleNode::ofCell(*this, *row, column);
    }
    return AccessibleNode::ofRow(*this, *row);
}

std::function<void()> StringGrid::observeRows(std::function<void(int row)> currentRowChanged,
                                              std::function<void(int first, int last)> rowsChanged)
{
    const int moved = m_currentRowChanged.add([tell = std::move(currentRowChanged)](StringGrid&, int row) { tell(row); });
    const int changed = m_rowsChanged.add(std::move(rowsChanged));
    return [this, moved, changed] {
        m_currentRowChanged.remove(moved);
        m_rowsChanged.remove(changed);
    };
}

void StringGrid::mouseRelease(MouseButton button, ShiftState, Point)
{
    if (button == MouseButton::Left)
        m_model.release();
}

void StringGrid::mouseMove(MouseButtons held, ShiftState, Point position)
{
    // A drag needs the left button held from its press on.
    if (has(held, MouseButtons::Left))
        apply(m_model.drag(position));
    else
        m_model.release();
}

void StringGrid::wheel(int delta, ShiftState)
{
    apply(m_model.wheel(delta));
}

void StringGrid::keyPress(Key key, ShiftState shift)
{
    apply(m_model.key(key, has(shift, ShiftState::Shift), has(shift, ShiftState::Control)));
}

void StringGrid::paint(Painter& painter) const
{
    paintEdge(painter);
    const Size inner = m_model.innerSize();
    // Also what a scroll bar narrower than the room kept for it leaves.
    painter.fillRect({GridModel::BorderWidth, GridModel::BorderWidth, inner.width, inner.height}, m_colours.data);

    PainterState state(painter);
    const Rect cells = m_model.cellArea();
    painter.clipTo(cells);
    // Only the rows that reach into the area to paint.
    const GridModel::PaintRows rows = m_model.rowsToPaint(painter.clipBounds());
    for (int row = 0; row < rows.fixedRows; ++row)
        paintRow(painter, row);
    for (int row = rows.first; row <= rows.last; ++row)
        paintRow(painter, row);
}

void StringGrid::paintEdge(Painter& painter) const
{
    // A sunken edge two lines wide: outer shadow and highlight, inner dark
    // shadow and light, in the system's colours for them.
    const Size inner = m_model.innerSize();
    const int right = GridModel::BorderWidth + inner.width + 1;
    const int bottom = GridModel::BorderWidth + inner.height + 1;
    const auto colour = platform::systemColour;
    painter.fillRect({0, 0, right, 1}, colour(SystemColour::EdgeShadow));
    painter.fillRect({0, 0, 1, bottom}, colour(SystemColour::EdgeShadow));
    painter.fillRect({0, bottom, right + 1, 1}, colour(SystemColour::EdgeHighlight));
    painter.fillRect({right, 0, 1, bottom + 1}, colour(SystemColour::EdgeHighlight));
    painter.fillRect({1, 1, right - 2, 1}, colour(SystemColour::EdgeDarkShadow));
    painter.fillRect({1, 1, 1, bottom - 2}, colour(SystemColour::EdgeDarkShadow));
    painter.fillRect({1, bottom - 1, right - 1, 1}, colour(SystemColour::EdgeLight));
    painter.fillRect({right - 1, 1, 1, bottom - 1}, colour(SystemColour::EdgeLight));
}

void StringGrid::paintRow(Painter& painter, int row) const
{
    const bool header = row < m_model.fixedRowCount();
    const bool selected = m_model.isSelected(row);
    const Colour background = header ? m_colours.header
                            : selected ? platform::systemColour(SystemColour::Highlight)
                                       : m_colours.data;
    const Colour text = platform::systemColour(selected ? SystemColour::HighlightedText : SystemColour::WindowText);
    const Colour line = header ? m_colours.headerLine : m_colours.dataLine;

    for (int column = 0; column < m_model.columnCount(); ++column) {
        const Rect box = m_model.cellBox(row, column);
        painter.fillRect(box, background);
        painter.fillRect({box.left + box.width, box.top, GridModel::LineWidth, m_model.rowPitch()}, line);
        painter.fillRect({box.left, box.top + box.height, box.width + GridModel::LineWidth, GridModel::LineWidth},
                         line);
        const std::string content = cell(row, column);
        if (content.empty())
            continue;
        const Rect textBox{box.left + GridModel::TextIndent, box.top + GridModel::TextIndent,
                           box.width - GridModel::TextIndent, box.height - GridModel::TextIndent};
        PainterState state(painter);
        painter.clipTo(box);
        painter.drawText(textBox, content, m_font, text);
    }
}

} // namespace ui
