#include "ui/Element.h"

#include "ui/Drivers.h"
#include "ui/Form.h"

namespace ui {

Element::Element(Form& form, ElementDriver& driver)
    : m_form(form)
    , m_driver(driver)
{
    // The window system's element starts where the layer's does: nowhere, shown.
    m_driver.setGeometry(m_geometry);
}

Element::~Element() = default;

void Element::setGeometry(Rect geometry)
{
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    m_driver.setGeometry(geometry);
}

void Element::setVisible(bool visible)
{
    if (visible == !m_hidden)
        return;
    m_hidden = !visible;
    m_driver.setVisible(visible);
}

bool Element::isVisible() const
{
    return !m_hidden && m_form.isVisible();
}

} // namespace ui
