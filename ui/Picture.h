#pragma once

#include "ui/Element.h"
#include "ui/Image.h"
#include "ui/Notifier.h"
#include "ui/Resources.h"

#include <optional>

namespace ui {

// A picture element (VCL's TImage): a bitmap, drawn unscaled from the
// element's top-left corner or stretched to fill it, optionally with its key
// colour (the bitmap's bottom-left pixel) transparent.
//
// Clicks and mouse moves anywhere in the element's rectangle are reported with the
// pointer's position in the element's coordinates, transparent pixels included. A
// hidden picture takes no input: what lies beneath receives it.
class Picture : public Element {
public:
    enum class Scaling { Unscaled, Stretched };
    enum class Transparency { Opaque, KeyColour };

    explicit Picture(Form& form);

    // A bitmap compiled into the program, with the sharper copies compiled in
    // beside it (loadPicture()); the null image when there is none.
    void setPicture(PictureResource picture);
    void setImage(Image image);
    const Image& image() const { return m_image; }
    Scaling scaling() const { return m_scaling; }
    void setScaling(Scaling scaling);
    Transparency transparency() const { return m_transparency; }
    void setTransparency(Transparency transparency);
    // The bitmap's bottom-left pixel; nothing for an empty bitmap.
    std::optional<Colour> keyColour() const { return m_image.keyColour(); }

    // The events, with where they happened. A click is a left-button press
    // and release both inside the element.
    Notifier<Picture&, Point>& clicked() { return m_clicked; }
    Notifier<Picture&, ShiftState, Point>& mouseMoved() { return m_mouseMoved; }

    // Clicks the picture as the mouse would, at its centre.
    void click();

    // A picture is decoration to a reader until the program says what it
    // is: a button that a reader presses, or a graphic that says what it
    // shows.
    AccessibleRole accessibleRole() const override { return m_role; }
    void setAccessibleRole(AccessibleRole role) { m_role = role; }
    AccessibleAction accessibleAction() const override;
    void doAccessibleAction() override { click(); }

protected:
    void paint(Painter& painter) const override;
    bool isOpaque() const override;
    void mousePress(MouseButton button, ShiftState shift, Point position, int clickCount) override;
    void mouseRelease(MouseButton button, ShiftState shift, Point position) override;
    void mouseMove(MouseButtons held, ShiftState shift, Point position) override;
    void mouseCaptureLost() override { m_pressed = false; }

private:
    void clickedAt(Point position);

    Image m_image;
    Notifier<Picture&, Point> m_clicked;
    Notifier<Picture&, ShiftState, Point> m_mouseMoved;
    Scaling m_scaling = Scaling::Unscaled;
    Transparency m_transparency = Transparency::Opaque;
    AccessibleRole m_role = AccessibleRole::None;
    bool m_pressed = false;
};

} // namespace ui
