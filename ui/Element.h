#pragma once

#include "ui/Accessibility.h"
#include "ui/Geometry.h"

#include <functional>
#include <string>
#include <utility>

namespace ui {

class AccessibleTable;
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

    // What assistive technology learns of the element (Accessibility.h), in
    // its own words: the tree asks every element these and knows no element
    // type. An element without a role is left out of the tree. Names are
    // bytes of the layer's character set.
    virtual AccessibleRole accessibleRole() const { return AccessibleRole::None; }
    virtual std::string accessibleName() const { return m_accessibleName; }
    void setAccessibleName(std::string name) { m_accessibleName = std::move(name); }
    // What the element says of itself; the tree adds what its showing and
    // its form's say.
    virtual AccessibleStates accessibleStates() const { return AccessibleStates::None; }
    // The element that labels this one for a reader, as a caption beside a
    // count does; it must lie on the same form.
    const Element* accessibleLabel() const { return m_accessibleLabel; }
    void setAccessibleLabel(const Element* label) { m_accessibleLabel = label; }
    virtual AccessibleAction accessibleAction() const { return AccessibleAction::None; }
    // Does what the default action says, through the element's own input
    // path (a click), as the user would.
    virtual void doAccessibleAction() {}

    // The element as a table, for one that a reader sees as one; nothing
    // for any other.
    virtual AccessibleTable* accessibleTable() { return nullptr; }

    // Ties a reader's tree to the element's own notifiers, to hear when what
    // the element is called changes (a label's text); returns what unties it
    // again.
    virtual std::function<void()> observeForReader(std::function<void()> /*nameChanged*/) { return [] {}; }

    // When a reader finds the element: while it is shown, as a user sees it;
    // or while its form is shown, for a control whose place the window always
    // offers though the control shows itself only under the pointer.
    enum class Availability { WhileShown, WhileFormShown };
    Availability availability() const { return m_availability; }
    void setAvailability(Availability availability) { m_availability = availability; }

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
    std::string m_accessibleName;
    const Element* m_accessibleLabel = nullptr;
    Availability m_availability = Availability::WhileShown;
    bool m_hidden = false;
};

} // namespace ui
