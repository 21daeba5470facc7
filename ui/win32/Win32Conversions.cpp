#include "ui/win32/Win32Conversions.h"

#include "ui/Platform.h"

#include <windowsx.h>

namespace ui::win32 {

CharacterSet::Table codePageTable(UINT codePage)
{
    CharacterSet::Table table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        const char single = static_cast<char>(byte);
        wchar_t wide = 0;
        // A byte the code page cannot decode stands for itself.
        if (MultiByteToWideChar(codePage, 0, &single, 1, &wide, 1) != 1)
            wide = static_cast<wchar_t>(byte);
        table[byte] = static_cast<char16_t>(wide);
    }
    return table;
}

std::wstring decoded(std::string_view bytes)
{
    const std::u16string text = platform::characterSet().decode(bytes);
    return {text.begin(), text.end()};
}

Point mousePosition(LPARAM lParam)
{
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

ShiftState mouseShiftState(WPARAM keys)
{
    ShiftState state = ShiftState::None;
    if (keys & MK_SHIFT)
        state = state | ShiftState::Shift;
    if (keys & MK_CONTROL)
        state = state | ShiftState::Control;
    if (GetKeyState(VK_MENU) < 0)
        state = state | ShiftState::Alt;
    return state;
}

MouseButton buttonOf(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: return MouseButton::Left;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP: return MouseButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP: return MouseButton::Middle;
    default: return MouseButton::Other;
    }
}

MouseButtons heldButtons(WPARAM keys)
{
    MouseButtons held = MouseButtons::None;
    if (keys & MK_LBUTTON)
        held = held | MouseButtons::Left;
    if (keys & MK_RBUTTON)
        held = held | MouseButtons::Right;
    if (keys & MK_MBUTTON)
        held = held | MouseButtons::Middle;
    return held;
}

ShiftState keyboardShiftState()
{
    return mouseShiftState((GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0));
}

Key keyOf(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_UP: return Key::Up;
    case VK_DOWN: return Key::Down;
    case VK_PRIOR: return Key::PageUp;
    case VK_NEXT: return Key::PageDown;
    case VK_HOME: return Key::Home;
    case VK_END: return Key::End;
    case VK_RETURN: return Key::Enter;
    case VK_SPACE: return Key::Space;
    case VK_F2: return Key::F2;
    case VK_INSERT: return Key::Insert;
    case VK_DELETE: return Key::Delete;
    // The keypad's keys, and the main keyboard's keys that carry + and - in
    // every layout (whatever else they carry there).
    case VK_ADD:
    case VK_OEM_PLUS: return Key::Plus;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return Key::Minus;
    default: return Key::Other;
    }
}

} // namespace ui::win32
