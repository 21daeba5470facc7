#pragma once

// What every window class of the backend shares: one window procedure per
// class, which finds the object behind the window and hands it the message
// through the layer's dispatch point, so that nothing thrown while handling a
// message ever crosses the Win32 message loop.

#include "ui/win32/Win32Application.h"

#include <windows.h>

namespace ui::win32 {

// Owner must offer attach(HWND), called once at WM_NCCREATE, and
// LRESULT handleMessage(UINT, WPARAM, LPARAM). The owner is passed as the
// creation parameter of CreateWindowExW.
template <typename Owner>
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        owner->attach(window);
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!owner)
        return DefWindowProcW(window, message, wParam, lParam);
    // What a failed handler leaves behind is answered as "not handled". Every
    // window of the backend lives within the application window's life.
    LRESULT result = 0;
    ApplicationWindow::instance()->client().runDispatched(
        [&] { result = owner->handleMessage(message, wParam, lParam); });
    return result;
}

// Registers a window class of this module once; returns its name.
const wchar_t* registerWindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HICON icon = nullptr);

HINSTANCE moduleInstance();

} // namespace ui::win32
