#pragma once

#include "ui/Element.h"
#include "ui/Notifier.h"

#include <string>

namespace ui {

// A self-sizing text label (VCL's TLabel with AutoSize and Transparent): one line of
// text (bytes of the system's character set) in a given font and colour, with no
// background. It sizes itself to its text whenever the text or the font changes; a
// left-aligned label keeps its left edge, a right-aligned one its right edge. Place
// it with setGeometry() before setting the text so that the kept edge is the
// intended one.
class Label : public Element {
public:
    enum class Alignment { Left, Right };

    explicit Label(Form& form);

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(Font font);
    Colour colour() const { return m_colour; }
    void setColour(Colour colour);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);

    // The size the text takes in the label's font, as its form's window draws
    // it.
    Size textSize() const;

    // Observers of every change of the text.
    Notifier<Label&>& textChanged() { return m_textChanged; }

    // Static text to a reader, named by its text unless the program names it.
    AccessibleRole accessibleRole() const override { return AccessibleRole::StaticText; }
    std::string accessibleName() const override
    {
        return Element::accessibleName().empty() ? m_text : Element::accessibleName();
    }
    AccessibleStates accessibleStates() const override { return AccessibleStates::ReadOnly; }
    std::function<void()> observeForReader(std::function<void()> nameChanged) override;

protected:
    void paint(Painter& painter) const override;
    // Measured anew: a text's width in logical pixels changes a little with
    // the device pixels it is drawn in.
    void scaleChanged() override { adjustBounds(); }

private:
    void adjustBounds();

    std::string m_text;
    Font m_font;
    Colour m_colour;
    Alignment m_alignment = Alignment::Left;
    Notifier<Label&> m_textChanged;
};

} // namespace ui
