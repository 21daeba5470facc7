#include "ui/qt/QtConversions.h"

#include "ui/Platform.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <map>
#include <string>
#include <utility>

namespace ui::qt {

QString decoded(std::string_view bytes)
{
    const std::u16string text = platform::characterSet().decode(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

// Asked for every font a window measures or paints; the answers change only
// when the program registers a face.
std::map<std::pair<std::string, int>, bool>& knownRasterFaces()
{
    static std::map<std::pair<std::string, int>, bool> known;
    return known;
}

} // namespace

void forgetRasterFaces()
{
    knownRasterFaces().clear();
}

bool drawnByRasterFace(const Font& font)
{
    auto& known = knownRasterFaces();
    const auto key = std::make_pair(font.family, font.pixelHeight);
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    const QString family = decoded(font.family);
    bool raster = false;
    if (QFontDatabase::hasFamily(family) && !QFontDatabase::isScalable(family)) {
        QFont probe(family);
        probe.setPixelSize(font.pixelHeight);
        // A raster size's cell is its character height with the accents'
        // room above: the 8 point size of 13 pixels draws 12-pixel
        // characters, as Windows' font mapper takes it for them.
        const int cell = QFontInfo(probe).pixelSize();
        raster = QFontInfo(probe).family().compare(family, Qt::CaseInsensitive) == 0
            && (cell == font.pixelHeight || cell == font.pixelHeight + 1);
    }
    return known.emplace(key, raster).first->second;
}

QFont toQt(const Font& font)
{
    const bool raster = drawnByRasterFace(font);
    QFont result(decoded(raster || font.standIn.empty() ? font.family : font.standIn));
    result.setPixelSize(font.pixelHeight);
    result.setBold(font.weight == FontWeight::Bold);
    if (raster)
        result.setStyleStrategy(QFont::NoFontMerging);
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
