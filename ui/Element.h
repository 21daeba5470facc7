#pragma once

#include "ui/Geometry.h"

#include <memory>

namespace ui {

class ElementDriver;
class Form;

// What the elements on a form share (VCL's TControl, as far as the program needs
// it): a place on the form, in the form's client coordinates, and whether it is
// shown. Elements are made by Form::add(), which owns them; later ones lie above
// earlier ones.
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

    // Hidden, an element takes no input: what lies beneath receives it.
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    bool isHidden() const { return m_hidden; }
    // Shown and on a shown form.
    bool isVisible() const;

protected:
    // REQUIRES: driver was made for this element and is the one it keeps.
    Element(Form& form, ElementDriver& driver);

private:
    Form& m_form;
    ElementDriver& m_driver;
    Rect m_geometry;
    bool m_hidden = false;
};

} // namespace ui
