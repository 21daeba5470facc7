#include "ui/ScaledPainter.h"

namespace ui {

void ScaledPainter::save()
{
    m_savedOrigins.push_back(m_origin);
    saveUnscaled();
}

void ScaledPainter::restore()
{
    if (m_savedOrigins.empty())
        return;
    m_origin = m_savedOrigins.back();
    m_savedOrigins.pop_back();
    restoreUnscaled();
}

void ScaledPainter::translate(Point offset)
{
    m_origin = m_origin + offset;
}

void ScaledPainter::clipTo(const Rect& area)
{
    clipToUnscaled(onDevice(area));
}

Rect ScaledPainter::clipBounds() const
{
    return m_scale.toLogical(clipBoundsUnscaled()).translated({-m_origin.x, -m_origin.y});
}

void ScaledPainter::fillRect(const Rect& area, Colour colour)
{
    const Rect place = onDevice(area);
    if (!place.isEmpty())
        fillRectUnscaled(place, colour);
}

void ScaledPainter::drawText(const Rect& box, std::string_view text, const Font& font, Colour colour)
{
    const Rect place = onDevice(box);
    if (text.empty() || place.isEmpty())
        return;
    drawTextUnscaled(place, text, font, colour);
}

void ScaledPainter::drawImage(const Image& image, const Rect& target, std::optional<Colour> transparent)
{
    const Rect place = onDevice(target);
    if (image.isNull() || place.isEmpty())
        return;
    drawImageUnscaled(imageDrawing(image, target.size(), m_scale.dpi()), place, transparent);
}

} // namespace ui
