#include "ui/win32/Win32ScrollBar.h"

#include "ui/win32/Win32Dpi.h"
#include "ui/win32/Win32Window.h"
#include "ui/win32/Win32WindowClass.h"

#include <algorithm>

namespace ui::win32 {

Win32ScrollBar::Win32ScrollBar(ScrollBarClient& client, Win32Window& window)
    : m_client(client)
    , m_window(window)
{
    // No WS_TABSTOP: the control never takes the keyboard focus, which stays
    // with the form, and never blinks its thumb.
    m_control.reset(CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, 0, 0, 0, 0, window.handle(),
                                    nullptr, moduleInstance(), nullptr));
    m_window.m_scrollBars.push_back(this);
}

Win32ScrollBar::~Win32ScrollBar()
{
    std::erase(m_window.m_scrollBars, this);
}

void Win32ScrollBar::setArea(const Rect& area)
{
    m_area = area;
    place();
}

void Win32ScrollBar::scaleChanged()
{
    place();
}

void Win32ScrollBar::place()
{
    const WindowMapping& mapping = m_window.mapping();
    const Rect area = mapping.toWindow(m_area);
    const int width = systemMetric(SM_CXVSCROLL, mapping.density().dpi());
    const Rect place{area.left + area.width - width, area.top, width, area.height};
    if (place == m_place)
        return;
    m_place = place;
    SetWindowPos(handle(), nullptr, place.left, place.top, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ScrollBar::setVisible(bool visible)
{
    ShowWindow(handle(), visible ? SW_SHOWNA : SW_HIDE);
}

void Win32ScrollBar::setRange(int maximum, int page, int value)
{
    // The control's range runs to the last top position plus a page less
    // one, so that the thumb's size is the page's share of all the rows.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = maximum + page - 1;
    info.nPage = static_cast<UINT>(page);
    info.nPos = value;
    // Drawn anew at once: a bar left as it was would show the thumb where
    // the rows no longer are.
    SetScrollInfo(handle(), SB_CTL, &info, TRUE);
}

void Win32ScrollBar::scrolled(WORD request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(handle(), SB_CTL, &info))
        return;
    const int page = static_cast<int>(info.nPage);
    const int maximum = std::max(0, info.nMax - page + 1);
    int value = info.nPos;
    switch (request) {
    case SB_LINEUP: --value; break;
    case SB_LINEDOWN: ++value; break;
    case SB_PAGEUP: value -= page; break;
    case SB_PAGEDOWN: value += page; break;
    case SB_TOP: value = 0; break;
    case SB_BOTTOM: value = maximum; break;
    // The thumb's place while it is dragged, in the whole range (the
    // message's own 16 bits would cut it short).
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: value = info.nTrackPos; break;
    default: return; // SB_ENDSCROLL
    }
    m_client.scrolledTo(std::clamp(value, 0, maximum));
}

} // namespace ui::win32
