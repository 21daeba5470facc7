#pragma once

// What assistive technology (a screen reader) learns of a form and can do
// with it, described once for every backend: a tree of objects with roles,
// names, states, places and default actions, and the events that say when
// they change. A backend publishes it in its window system's terms (Qt's
// QAccessibleInterface, Win32's IAccessible); none of them knows the elements.
//
// Every element that paints itself is, to a reader, nothing until it says
// what it is: an element with a role (Element::accessibleRole()) is in the
// tree, one without is decoration and left out. Each element answers for
// itself through its own virtuals (Element.h), and a table through its
// table's (AccessibleTable.h); the tree asks them and knows no element type.
// A table's rows and cells are no objects of their own: a node names them by
// the element's row and column, and every answer about them comes from the
// element when it is asked, so a table of any number of rows costs nothing
// until a reader reads it.

#include "ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class AccessibleTable;
class Element;
class Form;

enum class AccessibleRole {
    None,        // not in the tree
    Window,      // the form
    StaticText,  // a label
    PushButton,  // a picture that takes clicks
    Graphic,     // a picture that shows something worth saying
    Table,       // the grid
    Row,         // a row of a table, the header row among them
    ColumnHeader,// a cell of the header row
    Cell,        // a cell of a data row
};

enum class AccessibleStates : unsigned {
    None = 0,
    Focusable = 1u << 0,
    Focused = 1u << 1,
    Selectable = 1u << 2,
    Selected = 1u << 3,
    // Scrolled out of the table's view.
    Offscreen = 1u << 4,
    ReadOnly = 1u << 5,
    // Not on the screen: a hidden element, or any part of a hidden form.
    Invisible = 1u << 6,
};

constexpr AccessibleStates operator|(AccessibleStates a, AccessibleStates b)
{
    return static_cast<AccessibleStates>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool has(AccessibleStates set, AccessibleStates flag)
{
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// A default action, which each backend names in its window system's words.
enum class AccessibleAction {
    None,
    Press,  // a button's click
    Toggle, // switches what the node stands for on or off (a row's mark)
};

// One object of a form's tree: the form, an element on it, a row of a table
// or a cell of one. Rows are the table's own (0 is the header row while the
// table has one); columns count from 0.
struct AccessibleNode {
    const Element* element = nullptr; // nothing: the form itself
    int row = -1;                     // -1: the element itself
    int column = -1;                  // -1: the whole row

    static AccessibleNode ofForm() { return {}; }
    static AccessibleNode ofElement(const Element& element) { return {&element}; }
    static AccessibleNode ofRow(const Element& table, int row) { return {&table, row, -1}; }
    static AccessibleNode ofCell(const Element& table, int row, int column) { return {&table, row, column}; }

    bool isForm() const { return element == nullptr; }
    bool isElement() const { return element != nullptr && row < 0; }
    bool isRow() const { return element != nullptr && row >= 0 && column < 0; }
    bool isCell() const { return element != nullptr && row >= 0 && column >= 0; }

    friend auto operator<=>(const AccessibleNode&, const AccessibleNode&) = default;
};

struct AccessibleEvent {
    enum class Kind {
        Focus,       // the node took the keyboard focus (a row of the focused table)
        Selection,   // the node became the one selected in its container
        NameChanged, // what the node is called changed (a label's text, a row's cells)
        Shown,       // the node came on the screen
        Hidden,      // the node left the screen
    };

    Kind kind = Kind::Focus;
    AccessibleNode node;

    friend bool operator==(const AccessibleEvent&, const AccessibleEvent&) = default;
};

// The tree of one form, which the form makes the first time a backend or a
// test asks for it (Form::accessibility()) and which follows its elements
// from then on, through their notifiers. It passes what changes to the
// form's window driver (WindowDriver::accessibleEvent()).
//
// Children of the form: every element with a role, in reading order (top to
// bottom, then left to right), hidden ones marked Invisible. Children of a
// table: its rows, the header rows first. Children of a row: one cell for
// each of the table's columns. Other nodes have none. A table's data rows
// are those after its header rows: they are selectable, and they and their
// cells have the table's row action; a header row's cells are its column
// headers.
//
// Names are bytes of the layer's character set, as every text of the layer;
// a backend decodes them to publish them. An element's and a cell's name are
// what the element says; a row's is its cells' names, the empty ones left
// out, joined by ", "; the form's is its caption, or the application title
// when it has none.
class Accessibility {
public:
    explicit Accessibility(Form& form);
    ~Accessibility();

    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

    Form& form() const { return m_form; }

    // Whether the node is still in the tree: its element on this form and
    // with a role, its row and column within the table's.
    bool isValid(const AccessibleNode& node) const;

    // The tree. REQUIRES: a valid node; 0 <= index < childCount(node).
    int childCount(const AccessibleNode& node) const;
    AccessibleNode child(const AccessibleNode& node, int index) const;
    // Nothing for the form.
    std::optional<AccessibleNode> parent(const AccessibleNode& node) const;
    // The node's place among its parent's children; -1 for the form.
    int indexInParent(const AccessibleNode& node) const;
    // The deepest node whose bounds hold the point, in client coordinates:
    // a cell, the topmost element with a role that is shown there, else the
    // form itself; nothing outside the form.
    std::optional<AccessibleNode> nodeAt(Point position) const;

    AccessibleRole role(const AccessibleNode& node) const;
    std::string name(const AccessibleNode& node) const;
    AccessibleStates states(const AccessibleNode& node) const;
    // In the form's client coordinates. A row or cell scrolled out of view
    // lies where it would be drawn, outside the table's view.
    Rect bounds(const AccessibleNode& node) const;

    // The node that labels this one (a counter's caption), and the reverse.
    std::optional<AccessibleNode> labelledBy(const AccessibleNode& node) const;
    std::optional<AccessibleNode> labelFor(const AccessibleNode& node) const;

    // Whether the node is an element that offers a table (AccessibleTable.h).
    bool isTable(const AccessibleNode& node) const;
    // A table as a reader's table interface sees it: its data rows, counted
    // from 0 after the header rows, and its columns. REQUIRES: a valid node
    // that is a table.
    int dataRowCount(const AccessibleNode& table) const;
    int columnCount(const AccessibleNode& table) const;
    // A data row and a cell of one; nothing outside the table.
    std::optional<AccessibleNode> dataRow(const AccessibleNode& table, int dataRow) const;
    std::optional<AccessibleNode> dataCell(const AccessibleNode& table, int dataRow, int column) const;
    // A row's or cell's place among the data rows; -1 for a header row.
    int dataRowIndex(const AccessibleNode& node) const;
    // The header cell of a column; nothing for a table without header rows.
    std::optional<AccessibleNode> columnHeader(const AccessibleNode& table, int column) const;
    // The highlighted data rows, in order.
    std::vector<int> selectedDataRows(const AccessibleNode& table) const;
    // The table's current row, while it is highlighted.
    std::optional<AccessibleNode> selectedRow(const AccessibleNode& table) const;

    // Where the keyboard focus lies: the current row of the table that has
    // the form's focus, or nothing.
    std::optional<AccessibleNode> focus() const;

    // The node's default action: a shown button's click, a data row's or
    // data cell's double-click. Nothing for an unavailable button.
    AccessibleAction action(const AccessibleNode& node) const;
    // Runs the default action from the event loop, through the dispatch
    // point, as the click or double-click would: posted, so that the reader
    // that asked has its answer before the action opens a modal window or
    // ends the program. Returns whether there is such an action.
    bool doAction(const AccessibleNode& node);
    // Makes a data row current, as a click on it would; false for any other
    // node.
    bool selectRow(const AccessibleNode& node);

private:
    // What the form and its elements tell, as their observer.
    void elementAdded(Element& element);
    void elementVisibilityChanged(const Element& element);
    void focusChanged();
    void currentRowChanged(const Element& table, const AccessibleTable& rows, int row);
    void rowsChanged(const Element& table, const AccessibleTable& rows, int first, int last);

    std::vector<const Element*> children() const;
    // The form's own element behind a node's, and its table.
    Element* owned(const Element* element) const;
    AccessibleTable* tableOf(const AccessibleNode& node) const;
    bool exposed(const Element& element) const;
    bool shown(const Element& element) const;
    bool isDataRow(const AccessibleNode& node) const;
    void publish(AccessibleEvent::Kind kind, const AccessibleNode& node) const;

    Form& m_form;
    // What unties each observer again, the form's and the elements'.
    std::vector<std::function<void()>> m_untie;
    // Whether the posted actions may still reach this tree.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace ui
