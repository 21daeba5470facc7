#pragma once

// For tests and benchmarks only: the Qt windows behind the layer's forms,
// reached past the layer to drive the Qt backend from outside. The program
// never needs them.

#include "ui/Form.h"
#include "ui/qt/QtAccessible.h"
#include "ui/qt/QtWindow.h"

#include <QScrollBar>

namespace ui::qt {

inline FormWindow& window(const Form& form)
{
    return static_cast<QtWindowDriver&>(form.driver()).window();
}

struct FormAccessibleProbe {
    // How many nodes have an interface: those a reader reached, no more.
    static std::size_t interfaceCount(const FormAccessible& form) { return form.m_nodes.size(); }
};

// The native scroll bar on a form (the grid's), if any.
inline QScrollBar* scrollBar(const Form& form)
{
    return window(form).findChild<QScrollBar*>();
}

} // namespace ui::qt
