#pragma once

#include "ui/Element.h"
#include "ui/Resources.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class PictureDriver;

// A picture element (VCL's TImage): a bitmap compiled into the program, drawn
// unscaled from the element's top-left corner or stretched to fill it, optionally
// with its key colour (the bitmap's bottom-left pixel) transparent.
//
// Clicks and mouse moves anywhere in the element's rectangle are reported with the
// pointer's position in the element's coordinates, transparent pixels included. A
// hidden picture takes no input: what lies beneath receives it.
class Picture : public Element {
public:
    enum class Scaling { Unscaled, Stretched };
    enum class Transparency { Opaque, KeyColour };
    using ClickHandler = std::function<void(Picture& sender)>;
    using MouseMoveHandler = std::function<void(Picture& sender, ShiftState shift, int x, int y)>;

    explicit Picture(Form& form);
    ~Picture() override;

    void setPicture(PictureResource picture);
    // The bitmap's size; empty without one.
    Size pictureSize() const;
    Scaling scaling() const { return m_scaling; }
    void setScaling(Scaling scaling);
    Transparency transparency() const { return m_transparency; }
    void setTransparency(Transparency transparency);
    // The bitmap's bottom-left pixel; nothing for an empty bitmap.
    std::optional<Colour> keyColour() const;

    // Handlers, called through the dispatch point. A click is a left-button press
    // and release both inside the element.
    void setOnClick(ClickHandler handler) { m_onClick = std::move(handler); }
    void setOnMouseMove(MouseMoveHandler handler) { m_onMouseMove = std::move(handler); }

    // Input, from the backend, in the element's coordinates.
    void handleMouseDown(MouseButton button);
    void handleMouseUp(MouseButton button, Point position);
    void handleMouseMove(ShiftState shift, Point position);

    PictureDriver& driver() const { return *m_driver; }

private:
    Picture(Form& form, std::unique_ptr<PictureDriver> driver);

    std::unique_ptr<PictureDriver> m_driver;
    ClickHandler m_onClick;
    MouseMoveHandler m_onMouseMove;
    Scaling m_scaling = Scaling::Unscaled;
    Transparency m_transparency = Transparency::Opaque;
    bool m_pressed = false;
};

} // namespace ui
