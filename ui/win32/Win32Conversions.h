#pragma once

// Between the layer's own types and Win32's, in one place for the Win32 backend.

#include "ui/CharacterSet.h"
#include "ui/Geometry.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace ui::win32 {

// The code page of the layer's texts: the system's ANSI code page, the
// single-byte set its programs' texts are in, and the one the file layer
// takes the game's file names in.
inline constexpr UINT LayerCodePage = CP_ACP;

// Every byte's code point in a single-byte code page, as the system decodes it.
CharacterSet::Table codePageTable(UINT codePage);

// Decodes a text of the layer's for display, in the platform's character set.
// Nothing is ever encoded back.
std::wstring decoded(std::string_view bytes);

inline COLORREF toColorRef(Colour c) { return RGB(c.red, c.green, c.blue); }
inline Colour fromColorRef(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }
inline RECT toRect(const Rect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }
inline Rect fromRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// The position of a mouse message, from its lParam.
Point mousePosition(LPARAM lParam);
// The modifiers of a mouse message, from its key flags (Alt from the keyboard).
ShiftState mouseShiftState(WPARAM keys);
// The button of a press, double-click or release message.
MouseButton buttonOf(UINT message);
// The buttons held, from a mouse message's key flags.
MouseButtons heldButtons(WPARAM keys);
// The modifiers held now, for keyboard messages.
ShiftState keyboardShiftState();
// The layer's key of a virtual key; Key::Other for all the layer does not answer.
Key keyOf(WPARAM virtualKey);

} // namespace ui::win32
