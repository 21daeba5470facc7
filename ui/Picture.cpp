#include "ui/Picture.h"

#include "ui/Painter.h"
#include "ui/Platform.h"

namespace ui {

Picture::Picture(Form& form)
    : Element(form)
{
}

void Picture::setPicture(PictureResource picture)
{
    setImage(loadPicture(picture));
}

void Picture::setImage(Image image)
{
    m_image = std::move(image);
    update();
}

void Picture::setScaling(Scaling scaling)
{
    if (m_scaling == scaling)
        return;
    m_scaling = scaling;
    update();
}

void Picture::setTransparency(Transparency transparency)
{
    if (m_transparency == transparency)
        return;
    m_transparency = transparency;
    update();
}

void Picture::paint(Painter& painter) const
{
    if (m_image.isNull())
        return;
    const Size size = m_scaling == Scaling::Stretched ? geometry().size() : m_image.size();
    const std::optional<Colour> transparent =
        m_transparency == Transparency::KeyColour ? m_image.keyColour() : std::nullopt;
    painter.drawImage(m_image, {0, 0, size.width, size.height}, transparent);
}

bool Picture::isOpaque() const
{
    if (m_image.isNull() || m_transparency == Transparency::KeyColour)
        return false;
    const Size image = m_image.size();
    return m_scaling == Scaling::Stretched || (image.width >= width() && image.height >= height());
}

void Picture::mousePress(MouseButton button, ShiftState, Point, int)
{
    if (button == MouseButton::Left)
        m_pressed = true;
}

void Picture::mouseRelease(MouseButton button, ShiftState, Point position)
{
    if (button != MouseButton::Left)
        return;
    const bool click = m_pressed && Rect{0, 0, width(), height()}.contains(position);
    m_pressed = false;
    if (!click)
        return;
    clickedAt(position);
}

void Picture::click()
{
    clickedAt({width() / 2, height() / 2});
}

void Picture::clickedAt(Point position)
{
    m_clicked.notify(*this, position);
}

AccessibleAction Picture::accessibleAction() const
{
    return m_role == AccessibleRole::PushButton ? AccessibleAction::Press : AccessibleAction::None;
}

void Picture::mouseMove(MouseButtons, ShiftState shift, Point position)
{
    m_mouseMoved.notify(*this, shift, position);
}

} // namespace ui
