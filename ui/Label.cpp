#include "ui/Label.h"

#include "ui/Drivers.h"
#include "ui/Form.h"

namespace ui {

Label::Label(Form& form)
    : Label(form, platform::newLabelDriver(*this, form.driver()))
{
}

Label::Label(Form& form, std::unique_ptr<LabelDriver> driver)
    : Element(form, *driver)
    , m_driver(std::move(driver))
{
}

Label::~Label() = default;

void Label::setText(std::string text)
{
    if (m_text == text)
        return;
    m_text = std::move(text);
    adjustBounds();
    m_driver->update();
}

void Label::setFont(Font font)
{
    m_font = std::move(font);
    m_driver->setFont(m_font);
    adjustBounds();
    m_driver->update();
}

void Label::setColour(Colour colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    m_driver->update();
}

void Label::setAlignment(Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    m_driver->update();
}

Size Label::textSize() const
{
    return m_driver->textExtent(m_text);
}

void Label::adjustBounds()
{
    const Size size = textSize();
    const Rect old = geometry();
    const int left = m_alignment == Alignment::Right ? old.left + old.width - size.width : old.left;
    setGeometry({left, old.top, size.width, size.height});
}

} // namespace ui
