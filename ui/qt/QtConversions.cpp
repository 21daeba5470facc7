#include "ui/qt/QtConversions.h"

#include "ui/Platform.h"

namespace ui::qt {

QString decoded(std::string_view bytes)
{
    const std::u16string text = platform::characterSet().decode(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QFont toQt(const Font& font)
{
    QFont result(decoded(font.standIn.empty() ? font.family : font.standIn));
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

MouseButtons fromQt(Qt::MouseButtons buttons)
{
    MouseButtons held = MouseButtons::None;
    if (buttons & Qt::LeftButton)
        held = held | MouseButtons::Left;
    if (buttons & Qt::RightButton)
        held = held | MouseButtons::Right;
    if (buttons & Qt::MiddleButton)
        held = held | MouseButtons::Middle;
    return held;
}

Key keyFromQt(int key)
{
    switch (key) {
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    // Return is the main keyboard's, Enter the keypad's.
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_F2: return Key::F2;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Plus: return Key::Plus;
    case Qt::Key_Minus: return Key::Minus;
    default: return Key::Other;
    }
}

} // namespace ui::qt
