#include "ui/qt/QtConversions.h"

#include "ui/Windows1252.h"

namespace ui::qt {

QString fromWindows1252(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(windows1252CodePoint(static_cast<unsigned char>(byte)));
    return text;
}

QFont toQt(const Font& font)
{
    QFont result(fromWindows1252(font.family));
    result.setPixelSize(font.pixelHeight);
    result.setBold(font.weight == FontWeight::Bold);
    return result;
}

Colour fromQt(const QColor& c)
{
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

ShiftState fromQt(Qt::KeyboardModifiers modifiers)
{
    ShiftState state = ShiftState::None;
    if (modifiers & Qt::ShiftModifier)
        state = state | ShiftState::Shift;
    if (modifiers & Qt::ControlModifier)
        state = state | ShiftState::Control;
    if (modifiers & Qt::AltModifier)
        state = state | ShiftState::Alt;
    return state;
}

MouseButton fromQt(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Other;
    }
}

} // namespace ui::qt
