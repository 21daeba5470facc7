#pragma once

#include "ui/Drivers.h"
#include "ui/qt/QtConversions.h"
#include "ui/qt/QtForm.h"

#include <QWidget>

#include <memory>

namespace ui::qt {

// What every element's driver does on Qt, for a driver interface (Interface)
// and the widget that shows the element (Widget, made from the element and the
// form's window).
template <typename Interface, typename Widget>
class QtElementDriver : public Interface {
public:
    Widget& widget() const { return *m_widget; }

    void setGeometry(Rect geometry) override { m_widget->setGeometry(toQt(geometry)); }
    void setVisible(bool visible) override { m_widget->setVisible(visible); }
    void update() override { m_widget->update(); }

protected:
    template <typename Element>
    QtElementDriver(Element& element, FormDriver& form)
        : m_widget(std::make_unique<Widget>(element, windowOf(form)))
    {
    }

    std::unique_ptr<Widget> m_widget;

private:
    // The form's window, which the element's widget lies on.
    static QWidget* windowOf(FormDriver& form) { return &static_cast<QtFormDriver&>(form).window(); }
};

} // namespace ui::qt
