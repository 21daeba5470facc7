#include "ui/StringGrid.h"

#include "ui/Application.h"
#include "ui/Drivers.h"
#include "ui/Form.h"

namespace ui {

StringGrid::StringGrid(Form& form)
    : StringGrid(form, platform::newStringGridDriver(*this, form.driver()))
{
}

StringGrid::StringGrid(Form& form, std::unique_ptr<StringGridDriver> driver)
    : Element(form, *driver)
    , m_driver(std::move(driver))
{
    m_driver->scrollChanged();
}

StringGrid::~StringGrid() = default;

void StringGrid::apply(GridModel::Changes changes)
{
    if (changes.scrolled)
        m_driver->scrollChanged();
    if (changes.repaint)
        m_driver->update();
    if (changes.currentRowChanged)
        m_driver->currentRowChanged(m_model.currentRow());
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
    m_driver->setFont(m_font);
    m_driver->update();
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
    m_driver->update();
}

void StringGrid::setCellProvider(CellProvider provider)
{
    m_provider = std::move(provider);
    m_driver->update();
}

void StringGrid::refresh()
{
    m_driver->update();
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
    m_driver->setFocus();
}

bool StringGrid::handleMouseDown(MouseButton button, ShiftState shift, Point position)
{
    if (button != MouseButton::Left || !m_model.inCellArea(position))
        return false;
    m_driver->setFocus();
    apply(m_model.press(position, has(shift, ShiftState::Shift)));
    return true;
}

bool StringGrid::handleMouseDrag(Point position)
{
    if (!m_model.dragging())
        return false;
    apply(m_model.drag(position));
    return true;
}

void StringGrid::handleMouseUp(MouseButton button)
{
    if (button == MouseButton::Left)
        m_model.release();
}

bool StringGrid::handleDoubleClick(MouseButton button, Point position)
{
    if (button != MouseButton::Left || !m_model.doubleClickRaised(position))
        return false;
    Application::dispatch([this] {
        if (m_onDblClick)
            m_onDblClick(*this);
    });
    m_driver->doubleClicked();
    return true;
}

void StringGrid::handleKey(GridModel::Key key, ShiftState shift)
{
    apply(m_model.key(key, has(shift, ShiftState::Shift), has(shift, ShiftState::Control)));
}

bool StringGrid::handleWheel(int steps)
{
    if (steps == 0)
        return false;
    apply(m_model.wheel(steps));
    return true;
}

void StringGrid::handleScroll(int value)
{
    apply(m_model.scrollTo(value));
}

} // namespace ui
