#include "ui/Picture.h"

#include "ui/Application.h"
#include "ui/Drivers.h"
#include "ui/Form.h"

namespace ui {

Picture::Picture(Form& form)
    : Picture(form, platform::newPictureDriver(*this, form.driver()))
{
}

Picture::Picture(Form& form, std::unique_ptr<PictureDriver> driver)
    : Element(form, *driver)
    , m_driver(std::move(driver))
{
}

Picture::~Picture() = default;

void Picture::setPicture(PictureResource picture)
{
    m_driver->setPicture(picture);
}

Size Picture::pictureSize() const
{
    return m_driver->pictureSize();
}

void Picture::setScaling(Scaling scaling)
{
    if (m_scaling == scaling)
        return;
    m_scaling = scaling;
    m_driver->lookChanged();
}

void Picture::setTransparency(Transparency transparency)
{
    if (m_transparency == transparency)
        return;
    m_transparency = transparency;
    m_driver->lookChanged();
}

std::optional<Colour> Picture::keyColour() const
{
    const Size size = pictureSize();
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return m_driver->pixel({0, size.height - 1});
}

void Picture::handleMouseDown(MouseButton button)
{
    if (button == MouseButton::Left)
        m_pressed = true;
}

void Picture::handleMouseUp(MouseButton button, Point position)
{
    if (button != MouseButton::Left)
        return;
    const bool click = m_pressed && Rect{0, 0, width(), height()}.contains(position);
    m_pressed = false;
    if (!click)
        return;
    Application::dispatch([this] {
        if (m_onClick)
            m_onClick(*this);
    });
    m_driver->clicked(position);
}

void Picture::handleMouseMove(ShiftState shift, Point position)
{
    Application::dispatch([&] {
        if (m_onMouseMove)
            m_onMouseMove(*this, shift, position.x, position.y);
    });
    m_driver->mouseMoved(position);
}

} // namespace ui
