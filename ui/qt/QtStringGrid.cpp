#include "ui/qt/QtStringGrid.h"

#include "ui/StringGrid.h"
#include "ui/qt/QtConversions.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QWheelEvent>

#include <optional>

namespace ui {
namespace qt {
namespace {

const QColor DataColour(192, 192, 192);
const QColor HeaderColour(0, 128, 128);
const QColor DataLineColour(128, 128, 128);
const QColor HeaderLineColour(0, 0, 0);

std::optional<GridModel::Key> gridKey(int key)
{
    switch (key) {
    case Qt::Key_Up: return GridModel::Key::Up;
    case Qt::Key_Down: return GridModel::Key::Down;
    case Qt::Key_PageUp: return GridModel::Key::PageUp;
    case Qt::Key_PageDown: return GridModel::Key::PageDown;
    case Qt::Key_Home: return GridModel::Key::Home;
    case Qt::Key_End: return GridModel::Key::End;
    default: return std::nullopt;
    }
}

} // namespace

StringGridWidget::StringGridWidget(StringGrid& grid, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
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
            m_grid.handleScroll(value);
    });
    show();
}

void StringGridWidget::updateScrollBar()
{
    const GridModel& model = m_grid.model();
    m_updatingScrollBar = true;
    m_scrollBar->setGeometry(toQt(model.scrollBarRect()));
    m_scrollBar->setRange(0, model.scrollMaximum());
    m_scrollBar->setPageStep(model.pageRows());
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setValue(model.scrollValue());
    m_updatingScrollBar = false;
    m_scrollBar->setVisible(model.scrollBarShown());
}

void StringGridWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintBorder(painter);

    const GridModel& model = m_grid.model();
    const QRect dirty = event->rect().intersected(toQt(model.cellArea()));
    if (dirty.isEmpty())
        return;
    painter.setClipRect(dirty);
    painter.fillRect(dirty, DataColour);
    painter.setFont(font());

    const GridModel::PaintRows rows = model.rowsToPaint(fromQt(dirty));
    for (int row = 0; row < rows.fixedRows; ++row)
        paintRow(painter, row);
    for (int row = rows.first; row <= rows.last; ++row)
        paintRow(painter, row);
}

void StringGridWidget::paintBorder(QPainter& painter) const
{
    // A sunken edge: outer shadow and highlight, inner dark shadow and light.
    const Size inner = m_grid.model().innerSize();
    const int right = GridModel::BorderWidth + inner.width + 1;
    const int bottom = GridModel::BorderWidth + inner.height + 1;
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

void StringGridWidget::paintRow(QPainter& painter, int row) const
{
    const GridModel& model = m_grid.model();
    const bool header = row < model.fixedRowCount();
    const bool selected = model.isSelected(row);
    const QColor background = header ? HeaderColour : selected ? palette().color(QPalette::Highlight) : DataColour;
    const QColor textColour = selected ? palette().color(QPalette::HighlightedText)
                                       : palette().color(QPalette::WindowText);
    const QColor lineColour = header ? HeaderLineColour : DataLineColour;

    for (int column = 0; column < model.columnCount(); ++column) {
        const QRect cellBox = toQt(model.cellBox(row, column));
        painter.fillRect(cellBox, background);
        painter.fillRect(cellBox.right() + 1, cellBox.top(), GridModel::LineWidth, model.rowPitch(), lineColour);
        painter.fillRect(cellBox.left(), cellBox.bottom() + 1, cellBox.width() + GridModel::LineWidth,
                         GridModel::LineWidth, lineColour);

        const std::string text = m_grid.cell(row, column);
        if (text.empty())
            continue;
        painter.save();
        painter.setClipRect(cellBox, Qt::IntersectClip);
        painter.setPen(textColour);
        painter.drawText(cellBox.adjusted(GridModel::TextIndent, GridModel::TextIndent, 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fromWindows1252(text));
        painter.restore();
    }
}

void StringGridWidget::mousePressEvent(QMouseEvent* event)
{
    if (!m_grid.handleMouseDown(fromQt(event->button()), fromQt(event->modifiers()),
                                fromQt(event->position().toPoint())))
        QWidget::mousePressEvent(event);
}

void StringGridWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_grid.handleMouseDrag(fromQt(event->position().toPoint())))
        QWidget::mouseMoveEvent(event);
}

void StringGridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_grid.handleMouseUp(fromQt(event->button()));
    QWidget::mouseReleaseEvent(event);
}

void StringGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_grid.handleDoubleClick(fromQt(event->button()), fromQt(event->position().toPoint())))
        event->ignore();
}

void StringGridWidget::keyPressEvent(QKeyEvent* event)
{
    const std::optional<GridModel::Key> key = gridKey(event->key());
    if (!key) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_grid.handleKey(*key, fromQt(event->modifiers()));
}

void StringGridWidget::wheelEvent(QWheelEvent* event)
{
    if (!m_grid.handleWheel(event->angleDelta().y() / 120))
        event->ignore();
}

QtStringGridDriver::QtStringGridDriver(StringGrid& grid, FormDriver& form)
    : QtElementDriver(grid, form)
{
}

void QtStringGridDriver::setFont(const Font& font)
{
    m_widget->setFont(toQt(font));
}

void QtStringGridDriver::setFocus()
{
    m_widget->setFocus(Qt::OtherFocusReason);
}

void QtStringGridDriver::scrollChanged()
{
    m_widget->updateScrollBar();
}

void QtStringGridDriver::currentRowChanged(int row)
{
    emit m_widget->currentRowChanged(row);
}

void QtStringGridDriver::doubleClicked()
{
    emit m_widget->doubleClicked();
}

} // namespace qt

std::unique_ptr<StringGridDriver> platform::newStringGridDriver(StringGrid& grid, FormDriver& parent)
{
    return std::make_unique<qt::QtStringGridDriver>(grid, parent);
}

} // namespace ui
