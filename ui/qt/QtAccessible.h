#pragma once

// The reader's tree of a form (ui/Accessibility.h) in Qt's terms, which Qt
// publishes on its own: over AT-SPI on Linux. The form's window is a
// QAccessibleWidget whose children are the tree's nodes; every node (an
// element, a row, a cell) is one QAccessibleInterface of its own, registered
// with Qt the first time a reader reaches it, so a table of any number of
// rows has only the interfaces of the rows that were read.

#include "ui/Accessibility.h"

#include <QAccessibleWidget>

#include <map>
#include <memory>

namespace ui::qt {

class FormWindow;

// Makes Qt ask us for the interfaces of the forms' windows. Once per process;
// any later call does nothing.
void installAccessibleFactory();

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWindow* window);
    ~FormAccessible() override;

    // The interface of a node of this form's tree, made and registered with
    // Qt on first demand; this one for the form itself.
    QAccessibleInterface* interfaceFor(const AccessibleNode& node) const;
    // Nothing once the form's tree is gone.
    std::shared_ptr<Accessibility> tree() const { return m_tree.lock(); }
    // The form's client coordinates on the screen.
    QPoint origin() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::Window; }

private:
    // For tests and benchmarks, which count the interfaces made.
    friend struct FormAccessibleProbe;

    std::weak_ptr<Accessibility> m_tree;
    mutable std::map<AccessibleNode, QAccessible::Id> m_nodes;
};

} // namespace ui::qt
