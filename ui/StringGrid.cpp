#include "ui/StringGrid.h"

#include "ui/Application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QWheelEvent>

#include <algorithm>

namespace ui {
namespace {

const QColor DataColour(192, 192, 192);
const QColor HeaderColour(0, 128, 128);
const QColor DataLineColour(128, 128, 128);
const QColor HeaderLineColour(0, 0, 0);

int columnLeft(int column)
{
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += StringGrid::ColumnWidths[static_cast<std::size_t>(c)] + StringGrid::LineWidth;
    return left;
}

} // namespace

StringGrid::StringGrid(QWidget* parent)
    : QWidget(parent)
    , m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // The classic flat bar of the Windows look, which the rest of the grid
    // follows too; the default Fusion look paints its groove and thumb with
    // gradients that cost more than all the rows of a frame together.
    if (QStyle* flat = QStyleFactory::create(QStringLiteral("Windows"))) {
        flat->setParent(m_scrollBar);
        m_scrollBar->setStyle(flat);
    }
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_updatingScrollBar)
            setTopRow(value + fixedRowCount());
    });
    updateScrollBar();
}

void StringGrid::setRowCount(int rowCount)
{
    rowCount = std::max(1, rowCount);
    if (rowCount == m_rowCount)
        return;
    m_rowCount = rowCount;
    std::erase_if(m_cells, [rowCount](const auto& entry) { return entry.first.first >= rowCount; });
    const int fixed = fixedRowCount();
    const int oldCurrent = m_currentRow;
    m_currentRow = std::clamp(m_currentRow, fixed, m_rowCount - 1);
    m_anchorRow = std::clamp(m_anchorRow, fixed, m_rowCount - 1);
    m_topRow = std::clamp(m_topRow, fixed, maxTopRow());
    updateScrollBar();
    update();
    if (oldCurrent != m_currentRow)
        emit currentRowChanged(m_currentRow);
}

QString StringGrid::cell(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= ColumnCount)
        return {};
    if (const auto found = m_cells.find({row, column}); found != m_cells.end())
        return found->second;
    return m_provider ? m_provider(row, column) : QString();
}

void StringGrid::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= ColumnCount)
        return;
    const auto [stored, inserted] = m_cells.try_emplace({row, column}, text);
    if (!inserted) {
        if (stored->second == text)
            return;
        stored->second = text;
    }
    update();
}

void StringGrid::setCellProvider(CellProvider provider)
{
    m_provider = std::move(provider);
    update();
}

void StringGrid::setCurrentRow(int row)
{
    moveSelection(row, row);
    scrollIntoView(m_currentRow);
}

std::pair<int, int> StringGrid::selectedRows() const
{
    return {std::min(m_currentRow, m_anchorRow), std::max(m_currentRow, m_anchorRow)};
}

void StringGrid::setTopRow(int row)
{
    row = std::clamp(row, fixedRowCount(), maxTopRow());
    if (row == m_topRow)
        return;
    m_topRow = row;
    updateScrollBar();
    update();
}

bool StringGrid::scrollBarShown() const
{
    return m_rowCount * RowPitch > InnerHeight;
}

QRect StringGrid::cellArea() const
{
    const int width = InnerWidth - (scrollBarShown() ? ScrollBarWidth : 0);
    return {BorderWidth, BorderWidth, width, InnerHeight};
}

int StringGrid::fullyVisibleScrollRows() const
{
    return std::max(1, (InnerHeight - fixedRowCount() * RowPitch) / RowPitch);
}

int StringGrid::maxTopRow() const
{
    return std::max(fixedRowCount(), m_rowCount - fullyVisibleScrollRows());
}

int StringGrid::rowTop(int row) const
{
    const int fixed = fixedRowCount();
    if (row < fixed)
        return BorderWidth + row * RowPitch;
    return BorderWidth + fixed * RowPitch + (row - m_topRow) * RowPitch;
}

std::optional<int> StringGrid::rowAt(QPoint position) const
{
    const QRect area = cellArea();
    if (!area.contains(position))
        return std::nullopt;
    const int y = position.y() - area.top();
    const int fixed = fixedRowCount();
    if (y < fixed * RowPitch)
        return y / RowPitch;
    const int row = m_topRow + (y - fixed * RowPitch) / RowPitch;
    if (row >= m_rowCount)
        return std::nullopt;
    return row;
}

bool StringGrid::inCellArea(QPoint position) const
{
    return cellArea().contains(position);
}

QRect StringGrid::cellRect(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= ColumnCount)
        return {};
    if (row >= fixedRowCount() && row < m_topRow)
        return {};
    const QRect cellBox(BorderWidth + columnLeft(column), rowTop(row),
                        ColumnWidths[static_cast<std::size_t>(column)], RowHeight);
    return cellBox.intersected(cellArea());
}

void StringGrid::updateScrollBar()
{
    const bool shown = scrollBarShown();
    m_updatingScrollBar = true;
    m_scrollBar->setGeometry(BorderWidth + InnerWidth - ScrollBarWidth, BorderWidth, ScrollBarWidth, InnerHeight);
    m_scrollBar->setRange(0, maxTopRow() - fixedRowCount());
    m_scrollBar->setPageStep(fullyVisibleScrollRows());
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setValue(m_topRow - fixedRowCount());
    m_updatingScrollBar = false;
    m_scrollBar->setVisible(shown);
}

void StringGrid::moveSelection(int current, int anchor)
{
    const int fixed = fixedRowCount();
    current = std::clamp(current, fixed, m_rowCount - 1);
    anchor = std::clamp(anchor, fixed, m_rowCount - 1);
    if (current == m_currentRow && anchor == m_anchorRow)
        return;
    const bool currentChanged = current != m_currentRow;
    m_currentRow = current;
    m_anchorRow = anchor;
    update();
    if (currentChanged)
        emit currentRowChanged(m_currentRow);
}

void StringGrid::scrollIntoView(int row)
{
    if (row < fixedRowCount())
        return;
    if (row < m_topRow)
        setTopRow(row);
    else if (row >= m_topRow + fullyVisibleScrollRows())
        setTopRow(row - fullyVisibleScrollRows() + 1);
}

void StringGrid::resizeEvent(QResizeEvent*)
{
    updateScrollBar();
}

void StringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintBorder(painter);

    const QRect area = cellArea();
    const QRect dirty = event->rect().intersected(area);
    if (dirty.isEmpty())
        return;
    painter.setClipRect(dirty);
    painter.fillRect(dirty, DataColour);
    painter.setFont(font());

    const int fixed = fixedRowCount();
    for (int row = 0; row < fixed; ++row)
        paintRow(painter, row, rowTop(row));

    // Scrollable rows, computed from the dirty rectangle rather than walked.
    const int scrollTop = area.top() + fixed * RowPitch;
    if (dirty.bottom() < scrollTop)
        return;
    const int firstOffset = std::max(0, dirty.top() - scrollTop) / RowPitch;
    const int lastOffset = (dirty.bottom() - scrollTop) / RowPitch;
    const int first = m_topRow + firstOffset;
    const int last = std::min(m_rowCount - 1, m_topRow + lastOffset);
    for (int row = first; row <= last; ++row)
        paintRow(painter, row, rowTop(row));
}

void StringGrid::paintBorder(QPainter& painter) const
{
    // A sunken edge: outer shadow and highlight, inner dark shadow and light.
    const int right = BorderWidth + InnerWidth + 1;
    const int bottom = BorderWidth + InnerHeight + 1;
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(0, 0, right - 1, 0);
    painter.drawLine(0, 0, 0, bottom - 1);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(1, 1, right - 2, 1);
    painter.drawLine(1, 1, 1, bottom - 2);
    painter.setPen(QColor(212, 208, 200));
    painter.drawLine(1, bottom - 1, right - 1, bottom - 1);
    painter.drawLine(right - 1, 1, right - 1, bottom - 1);
}

void StringGrid::paintRow(QPainter& painter, int row, int top) const
{
    const bool header = row < fixedRowCount();
    const auto [firstSelected, lastSelected] = selectedRows();
    const bool selected = !header && row >= firstSelected && row <= lastSelected;
    const QColor background = header ? HeaderColour : selected ? palette().color(QPalette::Highlight) : DataColour;
    const QColor textColour = selected ? palette().color(QPalette::HighlightedText)
                                       : palette().color(QPalette::WindowText);
    const QColor lineColour = header ? HeaderLineColour : DataLineColour;

    for (int column = 0; column < ColumnCount; ++column) {
        const int left = BorderWidth + columnLeft(column);
        const int width = ColumnWidths[static_cast<std::size_t>(column)];
        const QRect cellBox(left, top, width, RowHeight);
        painter.fillRect(cellBox, background);
        painter.fillRect(left + width, top, LineWidth, RowPitch, lineColour);
        painter.fillRect(left, top + RowHeight, width + LineWidth, LineWidth, lineColour);

        const QString text = cell(row, column);
        if (text.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(cellBox, Qt::IntersectClip);
        painter.setPen(textColour);
        painter.drawText(cellBox.adjusted(TextIndent, TextIndent, 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        painter.restore();
    }
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !inCellArea(position)) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const std::optional<int> row = rowAt(position);
    if (!row || *row < fixedRowCount())
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        moveSelection(m_currentRow, *row);
    else
        moveSelection(*row, *row);
    m_selecting = true;
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Dragging past the top or the bottom of the scrollable rows scrolls one row
    // per move; sideways, the row under the pointer's height counts.
    const QPoint position = event->position().toPoint();
    const QRect area = cellArea();
    const int scrollTop = area.top() + fixedRowCount() * RowPitch;
    int row = 0;
    if (position.y() < scrollTop) {
        row = m_topRow - 1;
    } else if (position.y() > area.bottom()) {
        row = m_topRow + fullyVisibleScrollRows();
    } else {
        const std::optional<int> under = rowAt(QPoint(area.left(), position.y()));
        if (!under)
            return;
        row = *under;
    }
    row = std::clamp(row, fixedRowCount(), m_rowCount - 1);
    moveSelection(m_currentRow, row);
    scrollIntoView(m_anchorRow);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
    QWidget::mouseReleaseEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !inCellArea(event->position().toPoint())) {
        event->ignore();
        return;
    }
    Application::dispatch([this] {
        if (m_onDblClick)
            m_onDblClick(*this);
    });
    emit doubleClicked();
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    const int page = fullyVisibleScrollRows();
    const bool control = event->modifiers() & Qt::ControlModifier;
    int target = m_currentRow;
    switch (event->key()) {
    case Qt::Key_Up: target = m_currentRow - 1; break;
    case Qt::Key_Down: target = m_currentRow + 1; break;
    case Qt::Key_PageUp: target = m_currentRow - page; break;
    case Qt::Key_PageDown: target = m_currentRow + page; break;
    case Qt::Key_Home: target = control ? 0 : m_currentRow; break;
    case Qt::Key_End: target = control ? m_rowCount - 1 : m_currentRow; break;
    default: QWidget::keyPressEvent(event); return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    target = std::clamp(target, fixedRowCount(), m_rowCount - 1);
    moveSelection(target, extend ? m_anchorRow : target);
    scrollIntoView(m_currentRow);
}

void StringGrid::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        event->ignore();
        return;
    }
    const int target = std::clamp(m_currentRow - steps, fixedRowCount(), m_rowCount - 1);
    moveSelection(target, target);
    scrollIntoView(m_currentRow);
}

} // namespace ui
