/*
 * Shows one text in one font and colour, in a box kept to the size the form's driver measures. A
 * new text or font resizes the box through adjustBounds().
 */
#include "ui/Label.h"

#include "ui/Form.h"
#include "ui/Painter.h"

namespace ui {

Label::Label(Form& form)
    : Element(form)
{
}

void Label::setText(std::string text)
{
    if (m_text == text)
        return;
    m_text = std::move(text);
    adjustBounds();
    update();
    // Comes last, so observers find the new text and bounds in place.
    m_textChanged.notify(*this);
}

void Label::setFont(Font font)
{
    m_font = std::move(font);
    adjustBounds();
    update();
}

void Label::setColour(Colour colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
}

void Label::setAlignment(Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    update();
}

std::function<void()> Label::observeForReader(std::function<void()> nameChanged)
{
    const int id = m_textChanged.add([renamed = std::move(nameChanged)](Label&) { renamed(); });
    // The returned function ends the observation; it holds this, so call it only while the label
    // exists.
    return [this, id] { m_textChanged.remove(id); };
}

Size Label::textSize() const
{
    return form().driver().textExtent(m_font, m_text);
}

void Label::paint(Painter& painter) const
{
    painter.drawText({0, 0, width(), height()}, m_text, m_font, m_colour);
}

void Label::adjustBounds()
{
    const Size size = textSize();
    const Rect old = geometry();
    // Right alignment keeps the right edge: left 100, width 50 and a new width of 80 give left 70.
    const int left = m_alignment == Alignment::Right ? old.left + old.width - size.width : old.left;
    setGeometry({left, old.top, size.width, size.height});
}

} // namespace ui
