#pragma once

// Between the layer's own types and Win32's, in one place for the Win32 backend.

#include "ui/Geometry.h"
#include "ui/win32/Win32Handles.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace ui::win32 {

// Decodes Windows-1252 bytes for display; see ui/Windows1252.h. Nothing is ever
// encoded back.
std::wstring fromWindows1252(std::string_view bytes);

inline COLORREF toColorRef(Colour c) { return RGB(c.red, c.green, c.blue); }
inline Colour fromColorRef(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }
inline RECT toRect(const Rect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }
inline Rect fromRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }
// The position of a mouse message, from its lParam.
Point mousePosition(LPARAM lParam);
// The modifiers of a mouse message, from its wParam (Alt from the keyboard).
ShiftState mouseShiftState(WPARAM wParam);
// The modifiers held now, for keyboard messages.
ShiftState keyboardShiftState();

// A GDI font of the layer's font: the character height in pixels (a negative
// lfHeight), smoothed in grey like the Qt build's text.
FontObject makeFont(const Font& font);

} // namespace ui::win32
