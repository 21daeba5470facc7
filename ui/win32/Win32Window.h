#pragma once

#include "ui/Platform.h"
#include "ui/Scale.h"
#include "ui/win32/Win32Application.h"
#include "ui/win32/Win32Handles.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace ui::win32 {

class Win32ScrollBar;

// A form's window: a borderless popup of the client size, owned by the
// application's window so that the task bar shows the application, not the
// form. It hands what the window system reports to its client, normalised:
// client coordinates, the held buttons with every move, the second press of
// a double-click (CS_DBLCLKS) as such, the wheel's raw delta, the layer's
// keys. Its paints go through an off-screen buffer to the layer's painter.
// The only child windows are the scroll bar controls it makes.
//
// The window system counts device pixels, so the layer scales (the window's
// WindowMapping): the window is the client size times its monitor's dots per
// inch over the layer's, painted at that scale, and input comes back from
// device to logical pixels. Moved to a monitor of another density
// (WM_DPICHANGED), it takes the size for that one at the place the system
// suggests, and measures and paints anew.
//
// The window can be neither moved nor resized but by the program: a change
// of its place or size that is not the program's own (a window manager's
// drag under Wine, whose X11 driver tells every X window manager that a
// popup may be moved) is turned back to the program's place and size as it
// comes (WM_WINDOWPOSCHANGING), and the window then puts itself there again,
// which reaches an X window manager that has moved it already. A minimised
// window's place is the system's.
class Win32Window : public WindowDriver {
public:
    Win32Window(WindowClient& client, Size size);
    ~Win32Window() override;

    HWND handle() const { return m_window.get(); }
    const WindowMapping& mapping() const { return m_mapping; }

    // The window on the screen and in the task bar's eyes.
    void setTitle(const std::string& title) override;
    void move(Point position) override;
    Size sizeOnScreen() const override { return m_mapping.toWindow(m_size); }
    Size textExtent(const Font& font, std::string_view text) const override;
    void setVisible(bool visible) override;
    void invalidate(const Rect& area) override;
    std::unique_ptr<ScrollBarDriver> newScrollBar(ScrollBarClient& client) override;

    // Input.
    void setFocus() override;
    void setMouseCapture(bool captured) override;

    // Modality: the other windows disabled, a message loop of its own.
    void setModal(bool modal) override;
    void runModalLoop() override;
    void exitModalLoop() override;

    // For assistive technology (Win32Accessible.h).
    void accessibleEvent(const AccessibleEvent& event) override;

    void attach(HWND window) { m_window.reset(window); }
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend class Win32ScrollBar;

    void onPaint();
    void onPrintClient(HDC dc);
    void paintClient(HDC dc, const Rect& area);
    void onButtonDown(UINT message, WPARAM keys, LPARAM position);
    void onButtonUp(UINT message, WPARAM keys, LPARAM position);
    void onMouseMove(WPARAM keys, LPARAM position);
    void onMouseWheel(WPARAM wParam, LPARAM screenPosition);
    bool onKeyDown(WPARAM virtualKey);
    void onCaptureChanged();
    void onVerticalScroll(WPARAM request, HWND control);
    void onDpiChanged(int dpi, const RECT& suggested);
    void onWindowPosChanging(WINDOWPOS& change);
    // The program's own change of the window's place or size: the only one
    // that goes through as asked.
    void place(int x, int y, Size size, UINT flags);
    bool onGetDpiScaledSize(int dpi, SIZE& size) const;
    // Device and logical pixels of the client area.
    Point logicalPosition(LPARAM position) const;
    HBRUSH scrollBarTrack() const;
    void onClose();

    WindowClient& m_client;
    Size m_size;
    WindowMapping m_mapping;
    Window m_window;
    std::vector<Win32ScrollBar*> m_scrollBars;
    std::optional<TaskWindowsDisabled> m_otherWindowsDisabled;
    // Where the program put the window on the screen, and whether it is
    // putting it somewhere now.
    Point m_place;
    bool m_placing = false;
    bool m_releasingCapture = false;
    bool m_inModalLoop = false;
    bool m_exitModalLoop = false;
};

} // namespace ui::win32
