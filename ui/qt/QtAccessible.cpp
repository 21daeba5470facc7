/*
 * Translates the form's accessibility tree into the interfaces Qt hands to screen readers. Qt
 * calls the installed factory for a form's window and gets a FormAccessible, which makes a
 * NodeAccessible for a node when one is asked for and keeps its id in a map. Both classes lock the
 * form's weak tree pointer anew in their queries, so once the tree is gone they answer with empty
 * values instead of stale ones. Changes go the other way: QtWindowDriver::accessibleEvent turns a
 * layer event into a Qt event on the matching interface. installAccessibleFactory must have run
 * before Qt first makes a window's interface, or that window gets none of this.
 */
#include "ui/qt/QtAccessible.h"

#include "ui/qt/QtConversions.h"
#include "ui/qt/QtWindow.h"

#include <QAccessible>
#include <QApplication>

namespace ui::qt {

namespace {

// The switch has no default label, so a compiler that checks enumerations can point out a role
// added to the layer but not mapped here. None leaves the switch and ends as NoRole.
QAccessible::Role qtRole(AccessibleRole role)
{
    switch (role) {
    case AccessibleRole::Window: return QAccessible::Window;
    case AccessibleRole::StaticText: return QAccessible::StaticText;
    case AccessibleRole::PushButton: return QAccessible::Button;
    case AccessibleRole::Graphic: return QAccessible::Graphic;
    case AccessibleRole::Table: return QAccessible::Table;
    case AccessibleRole::Row: return QAccessible::Row;
    case AccessibleRole::ColumnHeader: return QAccessible::ColumnHeader;
    case AccessibleRole::Cell: return QAccessible::Cell;
    case AccessibleRole::None: break;
    }
    return QAccessible::NoRole;
}

// One node of a form's tree: an element, a row of a table or a cell of one.
// It keeps no state of its own but its place; every answer is the tree's.
class NodeAccessible : public QAccessibleInterface,
                       public QAccessibleActionInterface,
                       public QAccessibleTableInterface,
                       public QAccessibleTableCellInterface {
public:
    // Keeps a reference to the form's interface and a copy of the node. Nothing is looked up here,
    // so making an interface costs the same for a cell as for a whole table.
    NodeAccessible(const FormAccessible& form, AccessibleNode node) : m_form(form), m_node(node) {}

    // False once the form's tree is gone or the node has left it. The interface itself stays
    // registered until the form's is destroyed, so a reader may still hold and question it; the
    // methods that ask the tree about this node check for that first.
    bool isValid() const override
    {
        const auto tree = m_form.tree();
        return tree && tree->isValid(m_node);
    }
    // A node has no QObject behind it, so Qt knows it by the id it was registered under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_form.window(); }

    // For a node directly under the form, interfaceFor() hands back the FormAccessible itself,
    // which joins the two classes into one tree.
    QAccessibleInterface* parent() const override
    {
        const auto tree = m_form.tree();
        const auto parent = tree ? tree->parent(m_node) : std::nullopt;
        return parent ? m_form.interfaceFor(*parent) : nullptr;
    }
    int childCount() const override
    {
        const auto tree = m_form.tree();
        return tree && tree->isValid(m_node) ? tree->childCount(m_node) : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        const auto tree = m_form.tree();
        // The range check also guards the pointer: without a tree childCount() is 0, so no index
        // gets past this line to dereference it.
        if (index < 0 || index >= childCount())
            return nullptr;
        return m_form.interfaceFor(tree->child(m_node, index));
    }
    // Asks the tree for the position instead of comparing the children one by one, so no
    // interfaces are made for the siblings. An interface that is no NodeAccessible, or whose
    // parent is another node, gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* node = dynamic_cast<const NodeAccessible*>(child);
        const auto tree = m_form.tree();
        if (!node || !tree || !tree->isValid(node->m_node) || tree->parent(node->m_node) != m_node)
            return -1;
        return tree->indexInParent(node->m_node);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const auto tree = m_form.tree();
        if (!tree)
            return nullptr;
        // Readers ask in screen coordinates while the tree counts from the form's client corner.
        // With that corner at (100, 50), the screen point (110, 70) is looked up as (10, 20);
        // rect() adds the same offset back.
        std::optional<AccessibleNode> at = tree->nodeAt(fromQt(QPoint(x, y) - m_form.origin()));
        // The node's child on the way to the deepest node there.
        while (at && !at->isForm()) {
            const std::optional<AccessibleNode> up = tree->parent(*at);
            // Qt wants a direct child here, not the deepest node. If the point lies on a cell
            // whose parent is a row of this table, the first round climbs to the row, and the
            // second finds this table above it and returns the row. When this node is itself the
            // deepest one, the climb passes it and ends in null.
            if (up == m_node)
                return m_form.interfaceFor(*at);
            at = up;
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const auto tree = m_form.tree();
        const auto focus = tree ? tree->focus() : std::nullopt;
        // Only an element has a focus child, and only when the focus is on a row of that same
        // element. A focused element without a focused row is reported by the form's focusChild()
        // and by state().
        if (!focus || !focus->isRow() || !m_node.isElement() || focus->element != m_node.element)
            return nullptr;
        return m_form.interfaceFor(*focus);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> result;
        const auto tree = m_form.tree();
        if (!tree)
            return result;
        // match is a set of flags, so both relations may be asked for in one call. The flag put in
        // each pair says what the returned interface is to this node: its label, or what it
        // labels.
        if (match & QAccessible::Label) {
            if (const auto label = tree->labelledBy(m_node))
                result.append({m_form.interfaceFor(*label), QAccessible::Label});
        }
        if (match & QAccessible::Labelled) {
            if (const auto labelled = tree->labelFor(m_node))
                result.append({m_form.interfaceFor(*labelled), QAccessible::Labelled});
        }
        return result;
    }

    QString text(QAccessible::Text t) const override
    {
        const auto tree = m_form.tree();
        if (t != QAccessible::Name || !tree || !tree->isValid(m_node))
            return {};
        return decoded(tree->name(m_node));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const auto tree = m_form.tree();
        if (!tree || !tree->isValid(m_node))
            return {};
        return toQt(tree->bounds(m_node)).translated(m_form.origin());
    }
    QAccessible::Role role() const override
    {
        const auto tree = m_form.tree();
        return tree && tree->isValid(m_node) ? qtRole(tree->role(m_node)) : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const auto tree = m_form.tree();
        if (!tree || !tree->isValid(m_node)) {
            // A node that is gone reports only this flag; the others keep their defaults, so
            // isSelected() is false for it too.
            state.invalid = true;
            return state;
        }
        const AccessibleStates s = tree->states(m_node);
        state.focusable = has(s, AccessibleStates::Focusable);
        state.focused = has(s, AccessibleStates::Focused);
        state.selectable = has(s, AccessibleStates::Selectable);
        state.selected = has(s, AccessibleStates::Selected);
        state.offscreen = has(s, AccessibleStates::Offscreen);
        state.invisible = has(s, AccessibleStates::Invisible);
        state.readOnly = has(s, AccessibleStates::ReadOnly);
        return state;
    }

    // The casts matter: with several base classes each interface lies at its own address within
    // the object, and a plain this returned as void* would be read as the wrong one. A column
    // header has a role other than Cell, so it offers no cell interface.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        const QAccessible::Role own = role();
        switch (type) {
        case QAccessible::ActionInterface:
            return actionNames().isEmpty() ? nullptr : static_cast<QAccessibleActionInterface*>(this);
        case QAccessible::TableInterface:
            return tableTree() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
        case QAccessible::TableCellInterface:
            return own == QAccessible::Cell ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
        default:
            return nullptr;
        }
    }

    // Action.
    QStringList actionNames() const override
    {
        const auto tree = m_form.tree();
        switch (tree ? tree->action(m_node) : AccessibleAction::None) {
        case AccessibleAction::Press: return {pressAction()};
        case AccessibleAction::Toggle: return {toggleAction()};
        case AccessibleAction::None: break;
        }
        return {};
    }
    void doAction(const QString& actionName) override
    {
        if (blocked())
            return;
        // The local shared pointer keeps the tree alive until the action returns, even if the
        // action lets go of the form's own hold on it. A name this node does not offer is ignored.
        if (const auto tree = m_form.tree(); tree && actionNames().contains(actionName))
            tree->doAction(m_node);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Table: the data rows, the header row being the columns' headers.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const auto tree = tableTree();
        const auto cell = tree ? tree->dataCell(m_node, row, column) : std::nullopt;
        return cell ? m_form.interfaceFor(*cell) : nullptr;
    }
    // Selection goes by whole rows, so two selected rows in a table of three columns count as six
    // cells.
    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const int row : selectedRows()) {
            for (int column = 0; column < columnCount(); ++column)
                cells.append(cellAt(row, column));
        }
        return cells;
    }
    QString columnDescription(int column) const override
    {
        const auto tree = tableTree();
        const auto header = tree ? tree->columnHeader(m_node, column) : std::nullopt;
        return header ? decoded(tree->name(*header)) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override
    {
        const auto tree = tableTree();
        return tree ? tree->columnCount(m_node) : 0;
    }
    int rowCount() const override
    {
        const auto tree = tableTree();
        return tree ? tree->dataRowCount(m_node) : 0;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        const auto tree = tableTree();
        if (!tree)
            return {};
        const std::vector<int> rows = tree->selectedDataRows(m_node);
        return QList<int>(rows.begin(), rows.end());
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override
    {
        const auto tree = tableTree();
        const auto node = tree ? tree->dataRow(m_node, row) : std::nullopt;
        // node is set only when there is a tree, so testing it first also guards the call through
        // tree. A row the tree does not know, or a modal widget in front, gives false and leaves
        // the selection alone.
        return node && !blocked() && tree->selectRow(*node);
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // Cell: of a data row.
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        const auto tree = m_form.tree();
        // isCell() has to hold before the next statement dereferences the node's element. The
        // header is then looked up in the cell's table by the cell's own column.
        if (!tree || !tree->isValid(m_node) || !m_node.isCell())
            return {};
        const auto header = tree->columnHeader(AccessibleNode::ofElement(*m_node.element), m_node.column);
        return header ? QList<QAccessibleInterface*>{m_form.interfaceFor(*header)} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_node.column; }
    int rowIndex() const override
    {
        const auto tree = m_form.tree();
        // Counts data rows as cellAt() does, not positions among the table's children; -1 when the
        // node is gone.
        return tree && tree->isValid(m_node) ? tree->dataRowIndex(m_node) : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override
    {
        return m_node.element ? m_form.interfaceFor(AccessibleNode::ofElement(*m_node.element)) : nullptr;
    }

private:
    // A message box over the window takes all input, a reader's too.
    bool blocked() const
    {
        // Any modal widget other than this form's own window blocks, not just a message box. A
        // form that is itself the active modal window still takes a reader's actions. Only
        // doAction() and selectRow() ask; reading goes on meanwhile.
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != m_form.object();
    }

    // The tree while this node is a table in it.
    std::shared_ptr<Accessibility> tableTree() const
    {
        // Returns the owning pointer, so the caller holds the tree for as long as it uses it. Null
        // for anything but a table, which is what makes the table methods above answer with
        // nothing, zero or false.
        auto tree = m_form.tree();
        return tree && tree->isValid(m_node) && tree->isTable(m_node) ? tree : nullptr;
    }

    // Stays valid because the form's destructor deletes the interfaces it registered.
    const FormAccessible& m_form;
    AccessibleNode m_node;
};

// Null for any other object lets Qt go on to its other factories and its own interfaces for
// ordinary widgets. Qt takes ownership of the FormAccessible returned.
QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* window = qobject_cast<QWidget*>(object)) {
        if (auto* form = dynamic_cast<FormWindow*>(window))
            return new FormAccessible(form);
    }
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    // A local static is initialised once, so the lambda and the installation in it run on the
    // first call alone.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

// The tree is fetched once and held weakly, so a reader's interest in the window does not prolong
// the tree's life.
FormAccessible::FormAccessible(FormWindow* window)
    : QAccessibleWidget(window, QAccessible::Window)
    , m_tree(window->client().accessibility())
{
}

FormAccessible::~FormAccessible()
{
    // The nodes refer back to this object, so they have to go with it. Deleting by id both removes
    // an interface from Qt's register and frees it.
    for (const auto& [node, id] : m_nodes)
        QAccessible::deleteAccessibleInterface(id);
}

// Gives the same pointer each time for the same node, which indexOfChild() relies on when it
// compares pointers. Entries are not dropped when a node leaves the tree; they stay until the
// destructor, answering as invalid.
QAccessibleInterface* FormAccessible::interfaceFor(const AccessibleNode& node) const
{
    // The form has no NodeAccessible. The cast is needed because Qt's interfaces are passed as
    // non-const pointers while this method is const.
    if (node.isForm())
        return const_cast<FormAccessible*>(this);
    const auto known = m_nodes.find(node);
    if (known != m_nodes.end())
        return QAccessible::accessibleInterface(known->second);
    auto* made = new NodeAccessible(*this, node);
    // Registering gives Qt the ownership; the map keeps only the id, through which the interface
    // is found again and finally deleted.
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
    m_nodes.emplace(node, id);
    return made;
}

QPoint FormAccessible::origin() const
{
    return widget()->mapToGlobal(QPoint(0, 0));
}

int FormAccessible::childCount() const
{
    const auto t = tree();
    return t ? t->childCount(AccessibleNode::ofForm()) : 0;
}

QAccessibleInterface* FormAccessible::child(int index) const
{
    const auto t = tree();
    if (!t || index < 0 || index >= childCount())
        return nullptr;
    return interfaceFor(t->child(AccessibleNode::ofForm(), index));
}

// Compares pointers, and child() makes an interface for each child passed on the way: finding the
// fifth child leaves the first five registered.
int FormAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface* FormAccessible::childAt(int x, int y) const
{
    const auto t = tree();
    std::optional<AccessibleNode> at = t ? t->nodeAt(fromQt(QPoint(x, y) - origin())) : std::nullopt;
    // Climbs from the deepest node to the element that holds it, since elements are what this
    // level returns; a reader then asks that element for the row or cell. A point on the bare form
    // gives null.
    while (at && !at->isForm() && !at->isElement())
        at = t->parent(*at);
    return at && at->isElement() ? interfaceFor(*at) : nullptr;
}

// Unlike childAt(), this returns the focused node itself, which may be a row deep inside a table.
QAccessibleInterface* FormAccessible::focusChild() const
{
    const auto t = tree();
    const auto focus = t ? t->focus() : std::nullopt;
    return focus ? interfaceFor(*focus) : nullptr;
}

QString FormAccessible::text(QAccessible::Text t) const
{
    const auto own = tree();
    // Only the name comes from the tree. Other texts, and the name once the tree is gone, are left
    // to Qt's widget interface.
    if (t == QAccessible::Name && own)
        return decoded(own->name(AccessibleNode::ofForm()));
    return QAccessibleWidget::text(t);
}

void QtWindowDriver::accessibleEvent(const AccessibleEvent& event)
{
    // Nothing to tell while no reader listens: no interface is made for it.
    if (!QAccessible::isActive())
        return;
    // Makes the window's interface if Qt has none yet. The cast fails when Qt answers with an
    // interface other than ours, as it does without the factory, and the event is then dropped.
    auto* form = dynamic_cast<FormAccessible*>(QAccessible::queryAccessibleInterface(m_window.get()));
    if (!form)
        return;
    QAccessible::Event type = QAccessible::NameChanged;
    switch (event.kind) {
    case AccessibleEvent::Kind::Focus: type = QAccessible::Focus; break;
    case AccessibleEvent::Kind::Selection: type = QAccessible::Selection; break;
    case AccessibleEvent::Kind::NameChanged: type = QAccessible::NameChanged; break;
    case AccessibleEvent::Kind::Shown: type = QAccessible::ObjectShow; break;
    case AccessibleEvent::Kind::Hidden: type = QAccessible::ObjectHide; break;
    }
    // interfaceFor() registers the node if it was not read before, as the event needs an id by
    // which the reader can ask back. The event may live on the stack because updateAccessibility()
    // is done with it on return.
    QAccessibleEvent qtEvent(form->interfaceFor(event.node), type);
    QAccessible::updateAccessibility(&qtEvent);
}

} // namespace ui::qt
