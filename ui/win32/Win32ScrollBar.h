#pragma once

#include "ui/Platform.h"
#include "ui/win32/Win32Handles.h"

#include <windows.h>

namespace ui::win32 {

class Win32Window;

// The system's vertical scroll bar control (SBS_VERT), a child of a form's
// window, of the system's width at the window's density, at the right edge of
// the area it is given.
// Its window is the form's: the form hands it the WM_VSCROLL messages of the
// control, which it turns into the value the user moved it to.
class Win32ScrollBar : public ScrollBarDriver {
public:
    Win32ScrollBar(ScrollBarClient& client, Win32Window& window);
    ~Win32ScrollBar() override;

    Win32ScrollBar(const Win32ScrollBar&) = delete;
    Win32ScrollBar& operator=(const Win32ScrollBar&) = delete;

    HWND handle() const { return m_control.get(); }

    void setArea(const Rect& area) override;
    void setVisible(bool visible) override;
    void setRange(int maximum, int page, int value) override;

    // A scroll request of the control (WM_VSCROLL's low word).
    void scrolled(WORD request);
    // The window moved to a screen of another density: the bar takes the
    // width for it, at the same place in logical pixels.
    void scaleChanged();

private:
    void place();

    ScrollBarClient& m_client;
    Win32Window& m_window;
    Window m_control;
    Rect m_area;
    Rect m_place;
};

} // namespace ui::win32
