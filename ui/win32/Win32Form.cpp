#include "ui/win32/Win32Form.h"

#include "ui/Form.h"
#include "ui/win32/Win32Application.h"
#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Window.h"

#include <algorithm>

namespace ui {
namespace win32 {
namespace {

const wchar_t* formClass()
{
    // Brush from the system colour index: the face follows the system's colours.
    static const wchar_t* name = registerWindowClass(L"TamselForm", windowProcedure<FormWindow>, 0,
                                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return name;
}

} // namespace

GraphicElement::GraphicElement(FormWindow& form)
    : m_form(form)
{
    m_form.add(*this);
}

GraphicElement::~GraphicElement()
{
    m_form.remove(*this);
}

void GraphicElement::setPlace(Rect place)
{
    if (m_shown)
        m_form.invalidate(m_place);
    m_place = place;
    repaint();
}

void GraphicElement::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    m_form.invalidate(m_place);
    if (!shown)
        m_form.dropGrab(*this);
}

void GraphicElement::repaint() const
{
    if (m_shown)
        m_form.invalidate(m_place);
}

FormWindow::FormWindow(Form& form)
    : m_form(form)
{
    const Size size = form.clientSize();
    HWND owner = ApplicationWindow::instance() ? ApplicationWindow::instance()->handle() : nullptr;
    CreateWindowExW(0, formClass(), L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, size.width, size.height, owner,
                    nullptr, moduleInstance(), this);
}

void FormWindow::add(GraphicElement& element)
{
    m_elements.push_back(&element);
}

void FormWindow::remove(GraphicElement& element)
{
    std::erase(m_elements, &element);
    if (m_mouseGrab == &element)
        m_mouseGrab = nullptr;
}

void FormWindow::invalidate(const Rect& area) const
{
    if (area.isEmpty() || !handle())
        return;
    const RECT rect = toRect(area);
    InvalidateRect(handle(), &rect, FALSE);
}

LRESULT FormWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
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
    case WM_MOUSEMOVE:
        onMouseMove(wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        onLeftButtonDown(lParam);
        return 0;
    case WM_LBUTTONUP:
        onLeftButtonUp(lParam);
        return 0;
    case WM_CAPTURECHANGED:
        m_mouseGrab = nullptr;
        return 0;
    case WM_CLOSE:
        onClose();
        return 0;
    case WM_SETFOCUS:
        onSetFocus();
        return 0;
    case WM_NCDESTROY:
        m_mouseGrab = nullptr;
        break;
    }
    return DefWindowProcW(handle(), message, wParam, lParam);
}

void FormWindow::onPaint()
{
    PaintContext paint(handle());
    if (IsRectEmpty(&paint.area()))
        return;
    BackBuffer buffer(paint.dc(), paint.area());
    paintElements(buffer.dc(), paint.area());
}

void FormWindow::onPrintClient(HDC dc)
{
    RECT area;
    GetClientRect(handle(), &area);
    paintElements(dc, area);
}

void FormWindow::paintElements(HDC dc, const RECT& area) const
{
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const Rect dirty = fromRect(area);
    for (const GraphicElement* element : m_elements) {
        const Rect place = element->place().intersected(dirty);
        if (!element->shown() || place.isEmpty())
            continue;
        SavedContext saved(dc);
        IntersectClipRect(dc, place.left, place.top, place.left + place.width, place.top + place.height);
        element->paint(dc);
    }
}

GraphicElement* FormWindow::elementAt(Point position) const
{
    const auto found = std::find_if(m_elements.rbegin(), m_elements.rend(), [&](const GraphicElement* element) {
        return element->shown() && element->place().contains(position);
    });
    return found == m_elements.rend() ? nullptr : *found;
}

void FormWindow::onMouseMove(WPARAM wParam, LPARAM lParam)
{
    const Point position = mousePosition(lParam);
    if (GraphicElement* target = m_mouseGrab ? m_mouseGrab : elementAt(position))
        target->mouseMove(mouseShiftState(wParam), position - target->place().topLeft());
}

void FormWindow::onLeftButtonDown(LPARAM lParam)
{
    // The element pressed keeps the mouse until the release, wherever the
    // pointer goes, as a window under the pointer would.
    m_mouseGrab = elementAt(mousePosition(lParam));
    if (!m_mouseGrab)
        return;
    SetCapture(handle());
    m_mouseGrab->mouseDown(MouseButton::Left);
}

void FormWindow::onLeftButtonUp(LPARAM lParam)
{
    const Point position = mousePosition(lParam);
    GraphicElement* target = m_mouseGrab ? m_mouseGrab : elementAt(position);
    if (GetCapture() == handle())
        ReleaseCapture();
    m_mouseGrab = nullptr;
    if (target)
        target->mouseUp(MouseButton::Left, position - target->place().topLeft());
}

void FormWindow::onClose()
{
    // The form decides what closing does and hides itself.
    m_form.close();
}

void FormWindow::onSetFocus()
{
    if (m_focusChild && IsWindowVisible(m_focusChild))
        SetFocus(m_focusChild);
}

Win32FormDriver::Win32FormDriver(Form& form)
    : m_window(form)
{
}

Win32FormDriver::~Win32FormDriver()
{
    exitModalLoop();
}

void Win32FormDriver::setVisible(bool visible)
{
    if (!visible) {
        ShowWindow(handle(), SW_HIDE);
        return;
    }
    // A form without a caption of its own goes by the application title, as
    // the Qt build names it, so that whatever lists windows by name finds it.
    if (!m_hasCaption) {
        wchar_t title[256] = L"";
        if (ApplicationWindow* application = ApplicationWindow::instance())
            GetWindowTextW(application->handle(), title, 256);
        SetWindowTextW(handle(), title);
    }
    if (ApplicationWindow* application = ApplicationWindow::instance())
        application->show();
    ShowWindow(handle(), SW_SHOW);
    SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(handle());
    SetFocus(handle());
}

void Win32FormDriver::move(Point position)
{
    SetWindowPos(handle(), nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect Win32FormDriver::screenArea() const
{
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void Win32FormDriver::setCaption(const std::string& caption)
{
    m_hasCaption = !caption.empty();
    SetWindowTextW(handle(), fromWindows1252(caption).c_str());
}

void Win32FormDriver::setModal(bool modal)
{
    if (modal)
        m_otherWindowsDisabled.emplace(handle());
    else
        m_otherWindowsDisabled.reset();
}

void Win32FormDriver::runModalLoop()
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

void Win32FormDriver::exitModalLoop()
{
    if (!m_inModalLoop)
        return;
    m_exitModalLoop = true;
    // Wakes the loop if it waits for a message.
    PostMessageW(handle(), WM_NULL, 0, 0);
}

} // namespace win32

std::unique_ptr<FormDriver> platform::newFormDriver(Form& form)
{
    return std::make_unique<win32::Win32FormDriver>(form);
}

} // namespace ui
