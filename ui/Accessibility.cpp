#include "ui/Accessibility.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include <algorithm>
#include <functional>

namespace ui {

struct Accessibility::Subscription {
    std::function<void()> remove;
};

AccessibleNode AccessibleNode::ofRow(const StringGrid& grid, int row)
{
    return {&grid, row, -1};
}

AccessibleNode AccessibleNode::ofCell(const StringGrid& grid, int row, int column)
{
    return {&grid, row, column};
}

Accessibility::Accessibility(Form& form)
    : m_form(form)
{
    for (const auto& element : form.elements())
        elementAdded(*element);
}

Accessibility::~Accessibility()
{
    *m_alive = false;
    for (const Subscription& subscription : m_subscriptions)
        subscription.remove();
}

void Accessibility::elementAdded(Element& element)
{
    if (auto* grid = dynamic_cast<StringGrid*>(&element)) {
        const int moved = grid->currentRowChanged().add([this](StringGrid& sender, int row) { rowChanged(sender, row); });
        const int toggled = grid->doubleClicked().add([this](StringGrid& sender) { rowToggled(sender); });
        m_subscriptions.push_back({[grid, moved, toggled] {
            grid->currentRowChanged().remove(moved);
            grid->doubleClicked().remove(toggled);
        }});
    } else if (auto* label = dynamic_cast<Label*>(&element)) {
        const int renamed = label->textChanged().add([this](Label& sender) {
            if (exposed(sender))
                publish(AccessibleEvent::Kind::NameChanged, AccessibleNode::ofElement(sender));
        });
        m_subscriptions.push_back({[label, renamed] { label->textChanged().remove(renamed); }});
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

void Accessibility::rowChanged(const StringGrid& grid, int row)
{
    if (!shown(grid) || row < 0 || row >= grid.rowCount())
        return;
    const AccessibleNode node = AccessibleNode::ofRow(grid, row);
    publish(AccessibleEvent::Kind::Selection, node);
    if (grid.hasFocus())
        publish(AccessibleEvent::Kind::Focus, node);
}

void Accessibility::rowToggled(const StringGrid& grid)
{
    // The double-click acts on the current row: what it shows may have
    // changed, the mark in the first place.
    const int row = grid.currentRow();
    if (row < 0 || row >= grid.rowCount())
        return;
    publish(AccessibleEvent::Kind::NameChanged, AccessibleNode::ofRow(grid, row));
    for (int column = 0; column < grid.shownColumnCount(); ++column)
        publish(AccessibleEvent::Kind::NameChanged, AccessibleNode::ofCell(grid, row, column));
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

bool Accessibility::exposed(const Element& element) const
{
    return element.accessibleRole() != AccessibleRole::None;
}

bool Accessibility::shown(const Element& element) const
{
    return m_form.isVisible()
        && (!element.isHidden() || element.availability() == Element::Availability::WhileFormShown);
}

const StringGrid* Accessibility::grid(const AccessibleNode& node) const
{
    return dynamic_cast<const StringGrid*>(node.element);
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
    const Element* element = owned(node.element);
    if (!element || !exposed(*element))
        return false;
    if (node.isElement())
        return true;
    const StringGrid* table = grid(node);
    if (!table || node.row >= table->rowCount())
        return false;
    return node.column < table->shownColumnCount();
}

bool Accessibility::isDataRow(const AccessibleNode& node) const
{
    const StringGrid* table = grid(node);
    return table && node.row >= table->fixedRowCount() && (node.isRow() || node.isCell());
}

int Accessibility::childCount(const AccessibleNode& node) const
{
    if (node.isForm())
        return static_cast<int>(children().size());
    const StringGrid* table = grid(node);
    if (!table || node.isCell())
        return 0;
    return node.isElement() ? table->rowCount() : table->shownColumnCount();
}

AccessibleNode Accessibility::child(const AccessibleNode& node, int index) const
{
    if (node.isForm())
        return AccessibleNode::ofElement(*children().at(static_cast<std::size_t>(index)));
    const StringGrid& table = *grid(node);
    return node.isElement() ? AccessibleNode::ofRow(table, index) : AccessibleNode::ofCell(table, node.row, index);
}

std::optional<AccessibleNode> Accessibility::parent(const AccessibleNode& node) const
{
    if (node.isForm())
        return std::nullopt;
    if (node.isElement())
        return AccessibleNode::ofForm();
    if (node.isRow())
        return AccessibleNode::ofElement(*node.element);
    return AccessibleNode{node.element, node.row, -1};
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
        const Element& element = **it;
        if (!exposed(element) || !shown(element) || !element.geometry().contains(position))
            continue;
        const auto* table = dynamic_cast<const StringGrid*>(&element);
        if (!table)
            return AccessibleNode::ofElement(element);
        const Point inside = position - element.geometry().topLeft();
        const std::optional<int> row = table->rowAt(inside);
        if (!row)
            return AccessibleNode::ofElement(element);
        for (int column = 0; column < table->shownColumnCount(); ++column) {
            const Rect box = table->model().cellBox(*row, column);
            if (inside.x >= box.left && inside.x <= box.right() + GridModel::LineWidth)
                return AccessibleNode::ofCell(*table, *row, column);
        }
        return AccessibleNode::ofRow(*table, *row);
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
    if (node.isForm()) {
        if (!m_form.caption().empty())
            return m_form.caption();
        const Application* application = Application::instance();
        return application ? application->title() : std::string();
    }
    if (node.isElement())
        return node.element->accessibleName();
    const StringGrid& table = *grid(node);
    if (node.isCell())
        return table.readerText(node.row, node.column);
    std::string joined;
    for (int column = 0; column < table.shownColumnCount(); ++column) {
        const std::string text = table.readerText(node.row, column);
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
    S states = shown(*node.element) ? S::None : S::Invisible;
    const StringGrid* table = grid(node);
    const bool focusedGrid = table && table->hasFocus() && m_form.isVisible();
    switch (role(node)) {
    case AccessibleRole::StaticText:
    case AccessibleRole::ColumnHeader:
        return states | S::ReadOnly;
    case AccessibleRole::Table:
        return states | S::Focusable | (focusedGrid ? S::Focused : S::None);
    case AccessibleRole::Row:
    case AccessibleRole::Cell:
        break;
    default:
        return states;
    }
    if (table->cellRect(node.row, std::max(node.column, 0)).isEmpty())
        states = states | S::Offscreen;
    if (!isDataRow(node))
        return states;
    states = states | S::Selectable | S::Focusable;
    if (table->model().isSelected(node.row))
        states = states | S::Selected;
    // The focus lies on the current row, and within it on its first cell
    // for readers that go by cells.
    if (focusedGrid && node.row == table->currentRow() && node.column <= 0)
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
    const StringGrid& table = *grid(node);
    const GridModel& model = table.model();
    if (node.isCell()) {
        const Rect shown = table.cellRect(node.row, node.column);
        return (shown.isEmpty() ? model.cellBox(node.row, node.column) : shown).translated(place.topLeft());
    }
    Rect row;
    for (int column = 0; column < table.shownColumnCount(); ++column)
        row = row.united(model.cellBox(node.row, column));
    const Rect shown = row.intersected(model.cellArea());
    return (shown.isEmpty() ? row : shown).translated(place.topLeft());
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

std::optional<AccessibleNode> Accessibility::focus() const
{
    const Element* focused = m_form.focusElement();
    if (!m_form.isVisible() || !focused || !exposed(*focused) || focused->isHidden())
        return std::nullopt;
    if (const auto* table = dynamic_cast<const StringGrid*>(focused); table && table->currentRow() < table->rowCount())
        return AccessibleNode::ofRow(*table, table->currentRow());
    return AccessibleNode::ofElement(*focused);
}

AccessibleAction Accessibility::action(const AccessibleNode& node) const
{
    if (node.isForm() || !isValid(node) || !shown(*node.element))
        return AccessibleAction::None;
    if (node.isElement())
        return node.element->accessibleAction();
    return isDataRow(node) ? AccessibleAction::Toggle : AccessibleAction::None;
}

bool Accessibility::doAction(const AccessibleNode& node)
{
    if (action(node) == AccessibleAction::None)
        return false;
    auto task = [this, node, alive = std::weak_ptr<bool>(m_alive)] {
        // The tree, the element or the row may have gone since.
        const auto living = alive.lock();
        if (!living || !*living || action(node) == AccessibleAction::None)
            return;
        Element* element = owned(node.element);
        if (auto* table = dynamic_cast<StringGrid*>(element); table && !node.isElement())
            table->doubleClickRow(node.row);
        else
            element->doAccessibleAction();
    };
    if (Application* application = Application::instance())
        application->post(task);
    else
        Application::dispatch(task);
    return true;
}

bool Accessibility::selectRow(const AccessibleNode& node)
{
    if (!isValid(node) || !isDataRow(node) || !shown(*node.element))
        return false;
    auto* table = dynamic_cast<StringGrid*>(owned(node.element));
    Application::dispatch([&] { table->setCurrentRow(node.row); });
    return true;
}

} // namespace ui
