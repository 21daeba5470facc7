#include "ui/Accessibility.h"

#include "ui/AccessibleTable.h"
#include "ui/Application.h"
#include "ui/Element.h"
#include "ui/Form.h"

#include <algorithm>

namespace ui {

Accessibility::Accessibility(Form& form)
    : m_form(form)
{
    const int added = form.elementAdded().add([this](Element& element) { elementAdded(element); });
    const int shownOrHidden = form.elementVisibilityChanged().add([this](Element& element) {
        elementVisibilityChanged(element);
    });
    const int focused = form.focusChanged().add([this](Form&) { focusChanged(); });
    m_untie.push_back([&form, added, shownOrHidden, focused] {
        form.elementAdded().remove(added);
        form.elementVisibilityChanged().remove(shownOrHidden);
        form.focusChanged().remove(focused);
    });
    for (const auto& element : form.elements())
        elementAdded(*element);
}

Accessibility::~Accessibility()
{
    *m_alive = false;
    for (const auto& untie : m_untie)
        untie();
}

void Accessibility::elementAdded(Element& element)
{
    const Element* observed = &element;
    m_untie.push_back(element.observeForReader([this, observed] {
        if (exposed(*observed))
            publish(AccessibleEvent::Kind::NameChanged, AccessibleNode::ofElement(*observed));
    }));
    if (AccessibleTable* table = element.accessibleTable()) {
        m_untie.push_back(table->observeRows(
            [this, observed, table](int row) { currentRowChanged(*observed, *table, row); },
            [this, observed, table](int first, int last) { rowsChanged(*observed, *table, first, last); }));
    }
}

void Accessibility::elementVisibilityChanged(const Element& element)
{
    // One that stays available while hidden never leaves the reader's view.
    if (!exposed(element) || element.availability() == Element::Availability::WhileFormShown)
        return;
    publish(element.isHidden() ? AccessibleEvent::Kind::Hidden : AccessibleEvent::Kind::Shown,
            AccessibleNode::ofElement(element));
}

void Accessibility::focusChanged()
{
    if (const std::optional<AccessibleNode> focused = focus())
        publish(AccessibleEvent::Kind::Focus, *focused);
}

void Accessibility::currentRowChanged(const Element& table, const AccessibleTable& rows, int row)
{
    if (!shown(table) || row < 0 || row >= rows.accessibleRowCount())
        return;
    const AccessibleNode node = AccessibleNode::ofRow(table, row);
    publish(AccessibleEvent::Kind::Selection, node);
    if (table.hasFocus())
        publish(AccessibleEvent::Kind::Focus, node);
}

void Accessibility::rowsChanged(const Element& table, const AccessibleTable& rows, int first, int last)
{
    // Only the rows in view: a reader meets the others afresh when they come
    // into it, and a change of every row costs no more than a screenful.
    for (int row = std::max(first, 0); row <= last && row < rows.accessibleRowCount(); ++row) {
        if (!rows.accessibleCellShown(row, 0))
            continue;
        publish(AccessibleEvent::Kind::NameChanged, AccessibleNode::ofRow(table, row));
        for (int column = 0; column < rows.accessibleColumnCount(); ++column)
            publish(AccessibleEvent::Kind::NameChanged, AccessibleNode::ofCell(table, row, column));
    }
}

void Accessibility::publish(AccessibleEvent::Kind kind, const AccessibleNode& node) const
{
    m_form.driver().accessibleEvent({kind, node});
}

Element* Accessibility::owned(const Element* element) const
{
    for (const auto& candidate : m_form.elements()) {
        if (candidate.get() == element)
            return candidate.get();
    }
    return nullptr;
}

AccessibleTable* Accessibility::tableOf(const AccessibleNode& node) const
{
    Element* element = owned(node.element);
    return element ? element->accessibleTable() : nullptr;
}

bool Accessibility::exposed(const Element& element) const
{
    return element.accessibleRole() != AccessibleRole::None;
}

bool Accessibility::shown(const Element& element) const
{
    return m_form.isVisible()
        && (!element.isHidden() || element.availability() == Element::Availability::WhileFormShown);
}

std::vector<const Element*> Accessibility::children() const
{
    std::vector<const Element*> children;
    for (const auto& element : m_form.elements()) {
        if (exposed(*element))
            children.push_back(element.get());
    }
    // Reading order, so that a reader walking the window meets what it
    // shows as the eye does; elements made in another order keep theirs
    // among those on the same line.
    std::stable_sort(children.begin(), children.end(), [](const Element* a, const Element* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return children;
}

bool Accessibility::isValid(const AccessibleNode& node) const
{
    if (node.isForm())
        return true;
    Element* element = owned(node.element);
    if (!element || !exposed(*element))
        return false;
    if (node.isElement())
        return true;
    const AccessibleTable* table = element->accessibleTable();
    return table && node.row < table->accessibleRowCount() && node.column < table->accessibleColumnCount();
}

bool Accessibility::isDataRow(const AccessibleNode& node) const
{
    return (node.isRow() || node.isCell()) && node.row >= tableOf(node)->accessibleHeaderRowCount();
}

int Accessibility::childCount(const AccessibleNode& node) const
{
    if (node.isForm())
        return static_cast<int>(children().size());
    const AccessibleTable* table = tableOf(node);
    if (node.isCell() || !table)
        return 0;
    return node.isElement() ? table->accessibleRowCount() : table->accessibleColumnCount();
}

AccessibleNode Accessibility::child(const AccessibleNode& node, int index) const
{
    if (node.isForm())
        return AccessibleNode::ofElement(*children().at(static_cast<std::size_t>(index)));
    return node.isElement() ? AccessibleNode::ofRow(*node.element, index)
                            : AccessibleNode::ofCell(*node.element, node.row, index);
}

std::optional<AccessibleNode> Accessibility::parent(const AccessibleNode& node) const
{
    if (node.isForm())
        return std::nullopt;
    if (node.isElement())
        return AccessibleNode::ofForm();
    if (node.isRow())
        return AccessibleNode::ofElement(*node.element);
    return AccessibleNode::ofRow(*node.element, node.row);
}

int Accessibility::indexInParent(const AccessibleNode& node) const
{
    if (node.isForm())
        return -1;
    if (node.isRow())
        return node.row;
    if (node.isCell())
        return node.column;
    const std::vector<const Element*> all = children();
    const auto found = std::find(all.begin(), all.end(), node.element);
    return found == all.end() ? -1 : static_cast<int>(found - all.begin());
}

std::optional<AccessibleNode> Accessibility::nodeAt(Point position) const
{
    const Size size = m_form.clientSize();
    if (!Rect{0, 0, size.width, size.height}.contains(position))
        return std::nullopt;
    const auto& elements = m_form.elements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        Element& element = **it;
        if (!exposed(element) || !shown(element) || !element.geometry().contains(position))
            continue;
        const AccessibleTable* table = element.accessibleTable();
        return table ? table->accessibleNodeAt(position - element.geometry().topLeft())
                     : AccessibleNode::ofElement(element);
    }
    return AccessibleNode::ofForm();
}

AccessibleRole Accessibility::role(const AccessibleNode& node) const
{
    if (node.isForm())
        return AccessibleRole::Window;
    if (node.isElement())
        return node.element->accessibleRole();
    if (node.isRow())
        return AccessibleRole::Row;
    return isDataRow(node) ? AccessibleRole::Cell : AccessibleRole::ColumnHeader;
}

std::string Accessibility::name(const AccessibleNode& node) const
{
    if (node.isForm())
        return m_form.caption().empty() ? m_form.application().title() : m_form.caption();
    if (node.isElement())
        return node.element->accessibleName();
    const AccessibleTable& table = *tableOf(node);
    if (node.isCell())
        return table.accessibleCellName(node.row, node.column);
    std::string joined;
    for (int column = 0; column < table.accessibleColumnCount(); ++column) {
        const std::string text = table.accessibleCellName(node.row, column);
        if (text.empty())
            continue;
        if (!joined.empty())
            joined += ", ";
        joined += text;
    }
    return joined;
}

AccessibleStates Accessibility::states(const AccessibleNode& node) const
{
    using S = AccessibleStates;
    if (node.isForm())
        return m_form.isVisible() ? S::None : S::Invisible;
    const Element& element = *node.element;
    S states = shown(element) ? S::None : S::Invisible;
    // Nothing on a hidden form holds the focus.
    const bool focusedTable = element.hasFocus() && m_form.isVisible();
    if (node.isElement()) {
        S own = element.accessibleStates();
        if (!m_form.isVisible())
            own = static_cast<S>(static_cast<unsigned>(own) & ~static_cast<unsigned>(S::Focused));
        return states | own;
    }
    if (node.isCell() && !isDataRow(node))
        return states | S::ReadOnly; // a column header
    const AccessibleTable& table = *tableOf(node);
    if (!table.accessibleCellShown(node.row, std::max(node.column, 0)))
        states = states | S::Offscreen;
    if (!isDataRow(node))
        return states;
    states = states | S::Selectable | S::Focusable;
    if (table.accessibleRowSelected(node.row))
        states = states | S::Selected;
    // The focus lies on the current row, and within it on its first cell
    // for readers that go by cells.
    if (focusedTable && node.row == table.accessibleCurrentRow() && node.column <= 0)
        states = states | S::Focused;
    if (node.isCell())
        states = states | S::ReadOnly;
    return states;
}

Rect Accessibility::bounds(const AccessibleNode& node) const
{
    if (node.isForm())
        return {0, 0, m_form.clientSize().width, m_form.clientSize().height};
    const Rect place = node.element->geometry();
    if (node.isElement())
        return place;
    return tableOf(node)->accessibleBounds(node.row, node.column).translated(place.topLeft());
}

std::optional<AccessibleNode> Accessibility::labelledBy(const AccessibleNode& node) const
{
    if (!node.isElement())
        return std::nullopt;
    const Element* label = owned(node.element->accessibleLabel());
    if (!label || !exposed(*label))
        return std::nullopt;
    return AccessibleNode::ofElement(*label);
}

std::optional<AccessibleNode> Accessibility::labelFor(const AccessibleNode& node) const
{
    if (!node.isElement())
        return std::nullopt;
    for (const auto& element : m_form.elements()) {
        if (element->accessibleLabel() == node.element && exposed(*element))
            return AccessibleNode::ofElement(*element);
    }
    return std::nullopt;
}

bool Accessibility::isTable(const AccessibleNode& node) const
{
    return node.isElement() && tableOf(node);
}

int Accessibility::dataRowCount(const AccessibleNode& table) const
{
    const AccessibleTable& rows = *tableOf(table);
    return std::max(0, rows.accessibleRowCount() - rows.accessibleHeaderRowCount());
}

int Accessibility::columnCount(const AccessibleNode& table) const
{
    return tableOf(table)->accessibleColumnCount();
}

std::optional<AccessibleNode> Accessibility::dataRow(const AccessibleNode& table, int dataRow) const
{
    if (dataRow < 0 || dataRow >= dataRowCount(table))
        return std::nullopt;
    return AccessibleNode::ofRow(*table.element, dataRow + tableOf(table)->accessibleHeaderRowCount());
}

std::optional<AccessibleNode> Accessibility::dataCell(const AccessibleNode& table, int dataRow, int column) const
{
    const std::optional<AccessibleNode> row = this->dataRow(table, dataRow);
    if (!row || column < 0 || column >= columnCount(table))
        return std::nullopt;
    return AccessibleNode::ofCell(*table.element, row->row, column);
}

int Accessibility::dataRowIndex(const AccessibleNode& node) const
{
    return isDataRow(node) ? node.row - tableOf(node)->accessibleHeaderRowCount() : -1;
}

std::optional<AccessibleNode> Accessibility::columnHeader(const AccessibleNode& table, int column) const
{
    if (tableOf(table)->accessibleHeaderRowCount() == 0 || column < 0 || column >= columnCount(table))
        return std::nullopt;
    return AccessibleNode::ofCell(*table.element, 0, column);
}

std::vector<int> Accessibility::selectedDataRows(const AccessibleNode& table) const
{
    std::vector<int> rows;
    const AccessibleTable& own = *tableOf(table);
    const int header = own.accessibleHeaderRowCount();
    for (const int row : own.accessibleSelectedRows()) {
        if (row >= header && row < own.accessibleRowCount())
            rows.push_back(row - header);
    }
    return rows;
}

std::optional<AccessibleNode> Accessibility::selectedRow(const AccessibleNode& table) const
{
    if (!isTable(table))
        return std::nullopt;
    const AccessibleNode current = AccessibleNode::ofRow(*table.element, tableOf(table)->accessibleCurrentRow());
    if (current.row < 0 || !isValid(current) || !has(states(current), AccessibleStates::Selected))
        return std::nullopt;
    return current;
}

std::optional<AccessibleNode> Accessibility::focus() const
{
    Element* focused = m_form.focusElement();
    if (!m_form.isVisible() || !focused || !exposed(*focused) || focused->isHidden())
        return std::nullopt;
    const AccessibleTable* table = focused->accessibleTable();
    const AccessibleNode current = AccessibleNode::ofRow(*focused, table ? table->accessibleCurrentRow() : -1);
    if (current.row >= 0 && current.row < table->accessibleRowCount())
        return current;
    return AccessibleNode::ofElement(*focused);
}

AccessibleAction Accessibility::action(const AccessibleNode& node) const
{
    if (node.isForm() || !isValid(node) || !shown(*node.element))
        return AccessibleAction::None;
    if (node.isElement())
        return node.element->accessibleAction();
    return isDataRow(node) ? tableOf(node)->accessibleRowAction() : AccessibleAction::None;
}

bool Accessibility::doAction(const AccessibleNode& node)
{
    if (action(node) == AccessibleAction::None)
        return false;
    // Posted, so that the reader that asked has its answer before the
    // action opens a modal window or ends the program.
    m_form.application().post([this, node, alive = std::weak_ptr<bool>(m_alive)] {
        // The tree, the element or the row may have gone since.
        const auto living = alive.lock();
        if (!living || !*living || action(node) == AccessibleAction::None)
            return;
        Element* element = owned(node.element);
        if (node.isElement())
            element->doAccessibleAction();
        else
            tableOf(node)->doAccessibleRowAction(node.row);
    });
    return true;
}

bool Accessibility::selectRow(const AccessibleNode& node)
{
    if (!isValid(node) || !isDataRow(node) || !shown(*node.element))
        return false;
    AccessibleTable* table = tableOf(node);
    Application::dispatch([&] { table->selectAccessibleRow(node.row); });
    return true;
}

} // namespace ui
