#pragma once

// For tests only: the windows behind the layer's forms, reached past the
// layer to drive the Win32 backend from outside. The program never needs
// them.

#include "ui/Form.h"
#include "ui/win32/Win32Application.h"
#include "ui/win32/Win32Window.h"

namespace ui::win32 {

inline HWND window(const Form& form)
{
    return static_cast<Win32Window&>(form.driver()).handle();
}

// The scroll bar control on a form (the grid's), if any.
inline HWND scrollBar(const Form& form)
{
    return FindWindowExW(window(form), nullptr, L"SCROLLBAR", nullptr);
}

inline HWND applicationWindow()
{
    return ApplicationWindow::instance() ? ApplicationWindow::instance()->handle() : nullptr;
}

} // namespace ui::win32
