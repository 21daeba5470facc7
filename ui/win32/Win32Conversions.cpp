#include "ui/win32/Win32Conversions.h"

#include <windowsx.h>

namespace ui::win32 {

std::wstring fromWindows1252(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int length = MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return text;
}

Point mousePosition(LPARAM lParam)
{
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

ShiftState mouseShiftState(WPARAM wParam)
{
    ShiftState state = ShiftState::None;
    if (wParam & MK_SHIFT)
        state = state | ShiftState::Shift;
    if (wParam & MK_CONTROL)
        state = state | ShiftState::Control;
    if (GetKeyState(VK_MENU) < 0)
        state = state | ShiftState::Alt;
    return state;
}

ShiftState keyboardShiftState()
{
    ShiftState state = ShiftState::None;
    if (GetKeyState(VK_SHIFT) < 0)
        state = state | ShiftState::Shift;
    if (GetKeyState(VK_CONTROL) < 0)
        state = state | ShiftState::Control;
    if (GetKeyState(VK_MENU) < 0)
        state = state | ShiftState::Alt;
    return state;
}

FontObject makeFont(const Font& font)
{
    LOGFONTW description{};
    description.lfHeight = -font.pixelHeight;
    description.lfWeight = font.weight == FontWeight::Bold ? FW_BOLD : FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = ANTIALIASED_QUALITY;
    const std::wstring family = fromWindows1252(font.family);
    family.copy(description.lfFaceName, LF_FACESIZE - 1);
    return FontObject(CreateFontIndirectW(&description));
}

} // namespace ui::win32
