/*
 * Keeps an element's rectangle and hidden flag, and turns each change into a repaint request to
 * the form before the subclass's hook runs.
 */
#include "ui/Element.h"

#include "ui/Form.h"

namespace ui {

Element::Element(Form& form)
    : m_form(form)
{
}

Element::~Element() = default;

void Element::setGeometry(Rect geometry)
{
    if (geometry == m_geometry)
        return;
    // The old place must be asked for before it is overwritten, or the element's former image
    // would stay there.
    if (!m_hidden)
        m_form.invalidate(m_geometry);
    m_geometry = geometry;
    update();
    geometryChanged();
}

void Element::setVisible(bool visible)
{
    if (visible == !m_hidden)
        return;
    m_hidden = !visible;
    // Not update(), which does nothing for an element just hidden.
    m_form.invalidate(m_geometry);
    m_form.elementShownOrHidden(*this);
    visibilityChanged();
}

bool Element::isVisible() const
{
    return !m_hidden && m_form.isVisible();
}

void Element::update() const
{
    if (!m_hidden)
        m_form.invalidate(m_geometry);
}

void Element::update(const Rect& area) const
{
    if (!m_hidden)
        m_form.invalidate(area.translated(m_geometry.topLeft()).intersected(m_geometry));
}

bool Element::hasFocus() const
{
    return m_form.focusElement() == this;
}

} // namespace ui
