#include "ui/win32/Win32Window.h"
#include "ui/win32/Win32Accessible.h"

#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Dpi.h"
#include "ui/win32/Win32Fonts.h"
#include "ui/win32/Win32Painter.h"
#include "ui/win32/Win32ScrollBar.h"
#include "ui/win32/Win32WindowClass.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace ui {
namespace win32 {
namespace {

// The window's own request to be put where the program put it
// (onWindowPosChanging).
constexpr UINT PutBack = WM_APP + 2;

const wchar_t* formClass()
{
    static const wchar_t* name = registerWindowClass(L"TamselForm", windowProcedure<Win32Window>, CS_DBLCLKS);
    return name;
}

} // namespace

Win32Window::Win32Window(WindowClient& client, Size size)
    : m_client(client)
    , m_size(size)
{
    CreateWindowExW(0, formClass(), L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, size.width, size.height,
                    ApplicationWindow::instance()->handle(), nullptr, moduleInstance(), this);
    // Its monitor's density is known once it exists: a popup has no frame,
    // so its window is its client area, scaled.
    m_mapping = WindowMapping(platform::scaling(), Scale(dpiOfWindow(handle())));
    if (!m_mapping.density().isIdentity())
        place(0, 0, sizeOnScreen(), SWP_NOMOVE);
}

Win32Window::~Win32Window()
{
    exitModalLoop();
}

void Win32Window::setVisible(bool visible)
{
    if (!visible) {
        ShowWindow(handle(), SW_HIDE);
        return;
    }
    ApplicationWindow::instance()->show();
    ShowWindow(handle(), SW_SHOW);
    SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(handle());
    SetFocus(handle());
}

void Win32Window::move(Point position)
{
    place(position.x, position.y, {}, SWP_NOSIZE);
}

void Win32Window::place(int x, int y, Size size, UINT flags)
{
    const bool placing = std::exchange(m_placing, true);
    SetWindowPos(handle(), nullptr, x, y, size.width, size.height, flags | SWP_NOZORDER | SWP_NOACTIVATE);
    m_placing = placing;
}

void Win32Window::onWindowPosChanging(WINDOWPOS& change)
{
    if (m_placing) {
        if (!(change.flags & SWP_NOMOVE))
            m_place = {change.x, change.y};
        return;
    }
    if (IsIconic(handle()))
        return;
    const Size size = sizeOnScreen();
    const bool moves = !(change.flags & SWP_NOMOVE) && (change.x != m_place.x || change.y != m_place.y);
    const bool sizes = !(change.flags & SWP_NOSIZE) && (change.cx != size.width || change.cy != size.height);
    if (!moves && !sizes)
        return;
    change.x = m_place.x;
    change.y = m_place.y;
    change.cx = size.width;
    change.cy = size.height;
    // Wine's X11 driver asks this when an X window manager has already moved
    // the window, and while it handles that news it tells the X server
    // nothing back: the window's place on the screen is then not the one
    // refused here. Put there again later, the window is put back.
    PostMessageW(handle(), PutBack, 0, 0);
}

Size Win32Window::textExtent(const Font& font, std::string_view text) const
{
    return m_mapping.extentFromDevice(win32::textExtent(font, text, m_mapping.density()));
}

void Win32Window::setTitle(const std::string& title)
{
    // The task bar's button is the application window's, named by the
    // application: a form's own text is free to be its caption.
    SetWindowTextW(handle(), decoded(title).c_str());
}

void Win32Window::setModal(bool modal)
{
    if (modal)
        m_otherWindowsDisabled.emplace(handle());
    else
        m_otherWindowsDisabled.reset();
}

void Win32Window::runModalLoop()
{
    m_inModalLoop = true;
    m_exitModalLoop = false;
    MSG message;
    while (!m_exitModalLoop) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The application's loop must see the quit message too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    m_inModalLoop = false;
}

void Win32Window::exitModalLoop()
{
    if (!m_inModalLoop)
        return;
    m_exitModalLoop = true;
    // Wakes the loop if it waits for a message.
    PostMessageW(handle(), WM_NULL, 0, 0);
}

void Win32Window::invalidate(const Rect& area)
{
    const RECT rect = toRect(m_mapping.toWindow(area));
    InvalidateRect(handle(), &rect, FALSE);
}

void Win32Window::setMouseCapture(bool captured)
{
    if (captured) {
        SetCapture(handle());
        return;
    }
    if (GetCapture() != handle())
        return;
    // The layer lets go itself: no loss to report.
    m_releasingCapture = true;
    ReleaseCapture();
    m_releasingCapture = false;
}

void Win32Window::setFocus()
{
    SetFocus(handle());
}

std::unique_ptr<ScrollBarDriver> Win32Window::newScrollBar(ScrollBarClient& client)
{
    return std::make_unique<Win32ScrollBar>(client, *this);
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the paint fills the whole area, off screen
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_PRINTCLIENT:
        onPrintClient(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        onButtonDown(message, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        onButtonUp(message, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        onMouseWheel(wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        if (onKeyDown(wParam))
            return 0;
        break;
    case WM_CAPTURECHANGED:
        onCaptureChanged();
        return 0;
    case WM_VSCROLL:
        onVerticalScroll(wParam, reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CTLCOLORSCROLLBAR:
        return reinterpret_cast<LRESULT>(scrollBarTrack());
    case WM_GETOBJECT:
        if (const LRESULT object = accessibleObject(handle(), m_client.accessibility(), wParam, lParam))
            return object;
        break;
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETDPISCALEDSIZE:
        if (onGetDpiScaledSize(static_cast<int>(wParam), *reinterpret_cast<SIZE*>(lParam)))
            return TRUE;
        break;
    case WM_WINDOWPOSCHANGING:
        onWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_CLOSE:
        onClose();
        return 0;
    case PutBack:
        if (!IsIconic(handle()))
            place(m_place.x, m_place.y, sizeOnScreen(), 0);
        return 0;
    }
    // Activation and focus messages among them: the window system's
    // activation is never the layer's.
    return DefWindowProcW(handle(), message, wParam, lParam);
}

void Win32Window::onPaint()
{
    PaintContext paint(handle());
    if (IsRectEmpty(&paint.area()))
        return;
    BackBuffer buffer(paint.dc(), paint.area());
    paintClient(buffer.dc(), fromRect(paint.area()));
}

void Win32Window::onPrintClient(HDC dc)
{
    RECT client;
    GetClientRect(handle(), &client);
    paintClient(dc, fromRect(client));
}

void Win32Window::paintClient(HDC dc, const Rect& area)
{
    Win32Painter painter(dc, area, m_mapping.paintScale());
    m_client.paint(painter, m_mapping.fromWindow(area));
}

Point Win32Window::logicalPosition(LPARAM position) const
{
    const Point device = mousePosition(position);
    return m_mapping.pointerFromWindow(device.x, device.y);
}

void Win32Window::onButtonDown(UINT message, WPARAM keys, LPARAM position)
{
    // CS_DBLCLKS: the system sends the second press of a double-click as the
    // double-click itself, never as a press.
    const bool second = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    m_client.mousePress(buttonOf(message), mouseShiftState(keys), logicalPosition(position), second ? 2 : 1);
}

void Win32Window::onButtonUp(UINT message, WPARAM keys, LPARAM position)
{
    m_client.mouseRelease(buttonOf(message), mouseShiftState(keys), logicalPosition(position));
}

void Win32Window::onMouseMove(WPARAM keys, LPARAM position)
{
    m_client.mouseMove(heldButtons(keys), mouseShiftState(keys), logicalPosition(position));
}

void Win32Window::onMouseWheel(WPARAM wParam, LPARAM screenPosition)
{
    // The wheel's message alone comes in screen coordinates.
    POINT point{GET_X_LPARAM(screenPosition), GET_Y_LPARAM(screenPosition)};
    ScreenToClient(handle(), &point);
    m_client.wheel(GET_WHEEL_DELTA_WPARAM(wParam), mouseShiftState(GET_KEYSTATE_WPARAM(wParam)),
                   m_mapping.pointerFromWindow(point.x, point.y));
}

bool Win32Window::onKeyDown(WPARAM virtualKey)
{
    const Key key = keyOf(virtualKey);
    if (key == Key::Other)
        return false;
    m_client.keyPress(key, keyboardShiftState());
    return true;
}

void Win32Window::onCaptureChanged()
{
    if (!m_releasingCapture)
        m_client.mouseCaptureLost();
}

void Win32Window::onVerticalScroll(WPARAM request, HWND control)
{
    const auto found = std::find_if(m_scrollBars.begin(), m_scrollBars.end(),
                                    [control](const Win32ScrollBar* bar) { return bar->handle() == control; });
    if (found != m_scrollBars.end())
        (*found)->scrolled(LOWORD(request));
}

void Win32Window::onDpiChanged(int dpi, const RECT& suggested)
{
    if (dpi <= 0)
        return;
    m_mapping = WindowMapping(platform::scaling(), Scale(dpi));
    // The system's place, and the size the scale gives: the two agree where
    // the system asked for the size (WM_GETDPISCALEDSIZE), and where it did
    // not, a size of its own could cut the last row of pixels or leave one
    // unpainted.
    place(suggested.left, suggested.top, sizeOnScreen(), 0);
    for (Win32ScrollBar* bar : m_scrollBars)
        bar->scaleChanged();
    m_client.scaleChanged();
    InvalidateRect(handle(), nullptr, FALSE);
}

bool Win32Window::onGetDpiScaledSize(int dpi, SIZE& size) const
{
    if (dpi <= 0)
        return false;
    const Size scaled = WindowMapping(platform::scaling(), Scale(dpi)).toWindow(m_size);
    size = {scaled.width, scaled.height};
    return true;
}

HBRUSH Win32Window::scrollBarTrack() const
{
    // The track in the face colour, flat, as the window's own scroll bars
    // have it; the default answer would dither it with the highlight colour.
    return GetSysColorBrush(COLOR_3DFACE);
}

void Win32Window::onClose()
{
    // The form decides what closing does and hides itself.
    m_client.closeRequested();
}

} // namespace win32

std::unique_ptr<WindowDriver> platform::newWindowDriver(WindowClient& client, Size clientSize)
{
    return std::make_unique<win32::Win32Window>(client, clientSize);
}

} // namespace ui
