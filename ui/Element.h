#pragma once

#include "ui/Geometry.h"

namespace ui {

class Form;
class Painter;

// What the elements on a form share (VCL's TControl, as far as the program
// needs it): a place on the form, in the form's client coordinates, whether it
// is shown, and how it paints and takes input. Elements are made by
// Form::add(), which owns them; later ones lie above earlier ones. The form
// paints them bottom first and hands the mouse to the topmost shown one under
// the pointer; a hidden element takes no input, what lies beneath receives it.
//
// An element paints itself through the painter, in its own coordinates (its
// top-left corner at (0, 0)), clipped to its rectangle; input reaches it in
// the same coordinates.
class Element {
public:
    virtual ~Element();

    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Form& form() const { return m_form; }

    Rect geometry() const { return m_geometry; }
    void setGeometry(Rect geometry);
    int x() const { return m_geometry.left; }
    int y() const { return m_geometry.top; }
    int width() const { return m_geometry.width; }
    int height() const { return m_geometry.height; }

    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    bool isHidden() const { return m_hidden; }
    // Shown and on a shown form.
    bool isVisible() const;

    // Paints the element again, all of it or an area in its coordinates.
    void update() const;
    void update(const Rect& area) const;

    // Whether the element holds the form's keyboard focus.
    bool hasFocus() const;

protected:
    explicit Element(Form& form);

    friend class Form;

    virtual void paint(Painter& painter) const = 0;
    // Paints every pixel of its rectangle, so that what lies beneath need not
    // be painted there.
    virtual bool isOpaque() const { return false; }
    // Takes the keyboard focus when pressed, and keys while it has it.
    virtual bool takesFocus() const { return false; }

    // Input, in the element's coordinates. A pressed element keeps the mouse
    // until every button is released, wherever the pointer goes.
    virtual void mousePress(MouseButton, ShiftState, Point, int /*clickCount*/) {}
    virtual void mouseRelease(MouseButton, ShiftState, Point) {}
    virtual void mouseMove(MouseButtons, ShiftState, Point) {}
    virtual void mouseCaptureLost() {}
    virtual void wheel(int /*delta*/, ShiftState) {}
    virtual void keyPress(Key, ShiftState) {}

    virtual void geometryChanged() {}
    virtual void visibilityChanged() {}
    // The form's window moved to a screen of another density.
    virtual void scaleChanged() {}

private:
    Form& m_form;
    Rect m_geometry;
    bool m_hidden = false;
};

} // namespace ui
