#include "ui/win32/Win32StringGrid.h"

#include "ui/StringGrid.h"
#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Window.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>

namespace ui {
namespace win32 {
namespace {

constexpr Colour DataColour{192, 192, 192};
constexpr Colour HeaderColour{0, 128, 128};
constexpr Colour DataLineColour{128, 128, 128};
constexpr Colour HeaderLineColour{0, 0, 0};

const wchar_t* gridClass()
{
    static const wchar_t* name =
        registerWindowClass(L"TamselStringGrid", windowProcedure<StringGridWindow>, CS_DBLCLKS, nullptr);
    return name;
}

std::optional<GridModel::Key> gridKey(WPARAM key)
{
    switch (key) {
    case VK_UP: return GridModel::Key::Up;
    case VK_DOWN: return GridModel::Key::Down;
    case VK_PRIOR: return GridModel::Key::PageUp;
    case VK_NEXT: return GridModel::Key::PageDown;
    case VK_HOME: return GridModel::Key::Home;
    case VK_END: return GridModel::Key::End;
    default: return std::nullopt;
    }
}

void fill(HDC dc, const Rect& area, Colour colour)
{
    SetDCBrushColor(dc, toColorRef(colour));
    const RECT rect = toRect(area);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

} // namespace

StringGridWindow::StringGridWindow(StringGrid& grid, FormWindow& form)
    : m_grid(grid)
    , m_form(form)
    , m_font(makeFont(Font{}))
{
    CreateWindowExW(WS_EX_CLIENTEDGE, gridClass(), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0,
                    0, 0, form.handle(), nullptr, moduleInstance(), this);
}

Point StringGridWindow::clientOrigin() const
{
    RECT window;
    GetWindowRect(handle(), &window);
    POINT client{0, 0};
    ClientToScreen(handle(), &client);
    return {client.x - window.left, client.y - window.top};
}

void StringGridWindow::setFont(const Font& font)
{
    m_font = makeFont(font);
}

void StringGridWindow::updateScrollBar()
{
    const GridModel& model = m_grid.model();
    // Windows' range runs to the last top position plus a page less one, so
    // that the thumb's size is the page's share of all the rows.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = model.scrollMaximum() + model.pageRows() - 1;
    info.nPage = static_cast<UINT>(model.pageRows());
    info.nPos = model.scrollValue();
    m_updatingScrollBar = true;
    SetScrollInfo(handle(), SB_VERT, &info, FALSE);
    ShowScrollBar(handle(), SB_VERT, model.scrollBarShown());
    m_updatingScrollBar = false;
    InvalidateRect(handle(), nullptr, FALSE);
}

LRESULT StringGridWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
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
    case WM_SIZE:
        InvalidateRect(handle(), nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        onLeftButtonDown(wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        onLeftButtonDoubleClick(wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        onLeftButtonUp();
        return 0;
    case WM_CAPTURECHANGED:
        m_grid.handleMouseUp(MouseButton::Left);
        return 0;
    case WM_KEYDOWN:
        if (onKeyDown(wParam))
            return 0;
        break;
    case WM_MOUSEWHEEL:
        onMouseWheel(wParam);
        return 0;
    case WM_VSCROLL:
        onVerticalScroll(wParam);
        return 0;
    }
    return DefWindowProcW(handle(), message, wParam, lParam);
}

void StringGridWindow::onPaint()
{
    PaintContext paint(handle());
    if (IsRectEmpty(&paint.area()))
        return;
    BackBuffer buffer(paint.dc(), paint.area());
    paintArea(buffer.dc(), paint.area());
}

void StringGridWindow::onPrintClient(HDC dc)
{
    RECT area;
    GetClientRect(handle(), &area);
    paintArea(dc, area);
}

void StringGridWindow::paintArea(HDC dc, const RECT& area) const
{
    SavedContext saved(dc);
    // From here on the element's coordinates, as the model has them.
    const Point origin = clientOrigin();
    OffsetWindowOrgEx(dc, origin.x, origin.y, nullptr);
    Rect dirty = fromRect(area);
    dirty.left += origin.x;
    dirty.top += origin.y;

    // Any strip that a system scroll bar narrower than the model's leaves.
    fill(dc, dirty, DataColour);
    const GridModel& model = m_grid.model();
    const Rect cells = dirty.intersected(model.cellArea());
    if (cells.isEmpty())
        return;
    IntersectClipRect(dc, cells.left, cells.top, cells.left + cells.width, cells.top + cells.height);
    Selection font(dc, m_font.get());
    SetBkMode(dc, TRANSPARENT);
    const GridModel::PaintRows rows = model.rowsToPaint(cells);
    for (int row = 0; row < rows.fixedRows; ++row)
        paintRow(dc, row);
    for (int row = rows.first; row <= rows.last; ++row)
        paintRow(dc, row);
}

void StringGridWindow::paintRow(HDC dc, int row) const
{
    const GridModel& model = m_grid.model();
    const bool header = row < model.fixedRowCount();
    const bool selected = model.isSelected(row);
    const Colour background = header ? HeaderColour
                            : selected ? fromColorRef(GetSysColor(COLOR_HIGHLIGHT))
                                       : DataColour;
    const COLORREF text = GetSysColor(selected && !header ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const Colour line = header ? HeaderLineColour : DataLineColour;
    SetTextColor(dc, text);

    for (int column = 0; column < model.columnCount(); ++column) {
        const Rect box = model.cellBox(row, column);
        fill(dc, box, background);
        fill(dc, {box.left + box.width, box.top, GridModel::LineWidth, model.rowPitch()}, line);
        fill(dc, {box.left, box.top + box.height, box.width + GridModel::LineWidth, GridModel::LineWidth}, line);

        const std::wstring cell = fromWindows1252(m_grid.cell(row, column));
        if (cell.empty())
            continue;
        const RECT clip = toRect(box);
        ExtTextOutW(dc, box.left + GridModel::TextIndent, box.top + GridModel::TextIndent, ETO_CLIPPED, &clip,
                    cell.c_str(), static_cast<UINT>(cell.size()), nullptr);
    }
}

Point StringGridWindow::elementPosition(LPARAM lParam) const
{
    return mousePosition(lParam) + clientOrigin();
}

void StringGridWindow::onLeftButtonDown(WPARAM wParam, LPARAM lParam)
{
    SetFocus(handle());
    m_form.setFocusChild(handle());
    if (m_grid.handleMouseDown(MouseButton::Left, mouseShiftState(wParam), elementPosition(lParam)))
        SetCapture(handle());
}

void StringGridWindow::onLeftButtonDoubleClick(WPARAM wParam, LPARAM lParam)
{
    // Windows sends the second press of a double-click as the double-click
    // itself; the grid sees a press first, as on every other platform.
    onLeftButtonDown(wParam, lParam);
    m_grid.handleDoubleClick(MouseButton::Left, elementPosition(lParam));
}

void StringGridWindow::onMouseMove(WPARAM wParam, LPARAM lParam)
{
    if (wParam & MK_LBUTTON)
        m_grid.handleMouseDrag(elementPosition(lParam));
}

void StringGridWindow::onLeftButtonUp()
{
    m_grid.handleMouseUp(MouseButton::Left);
    if (GetCapture() == handle())
        ReleaseCapture();
}

bool StringGridWindow::onKeyDown(WPARAM key)
{
    const std::optional<GridModel::Key> gridKeyPressed = gridKey(key);
    if (!gridKeyPressed)
        return false;
    m_grid.handleKey(*gridKeyPressed, keyboardShiftState());
    return true;
}

void StringGridWindow::onMouseWheel(WPARAM wParam)
{
    // Fine-grained wheels send parts of a step; whole steps move the rows.
    m_wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
    const int steps = m_wheelRemainder / WHEEL_DELTA;
    m_wheelRemainder -= steps * WHEEL_DELTA;
    m_grid.handleWheel(steps);
}

void StringGridWindow::onVerticalScroll(WPARAM wParam)
{
    if (m_updatingScrollBar)
        return;
    const GridModel& model = m_grid.model();
    int value = model.scrollValue();
    switch (LOWORD(wParam)) {
    case SB_LINEUP: --value; break;
    case SB_LINEDOWN: ++value; break;
    case SB_PAGEUP: value -= model.pageRows(); break;
    case SB_PAGEDOWN: value += model.pageRows(); break;
    case SB_TOP: value = 0; break;
    case SB_BOTTOM: value = model.scrollMaximum(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(handle(), SB_VERT, &info);
        value = info.nTrackPos;
        break;
    }
    default: return;
    }
    m_grid.handleScroll(std::clamp(value, 0, model.scrollMaximum()));
}

Win32StringGridDriver::Win32StringGridDriver(StringGrid& grid, FormWindow& form)
    : m_form(form)
    , m_window(grid, form)
{
}

void Win32StringGridDriver::setGeometry(Rect geometry)
{
    SetWindowPos(m_window.handle(), nullptr, geometry.left, geometry.top, geometry.width, geometry.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32StringGridDriver::setVisible(bool visible)
{
    ShowWindow(m_window.handle(), visible ? SW_SHOWNA : SW_HIDE);
}

void Win32StringGridDriver::update()
{
    InvalidateRect(m_window.handle(), nullptr, FALSE);
}

void Win32StringGridDriver::setFocus()
{
    m_form.setFocusChild(m_window.handle());
    SetFocus(m_window.handle());
}

} // namespace win32

std::unique_ptr<StringGridDriver> platform::newStringGridDriver(StringGrid& grid, FormDriver& parent)
{
    return std::make_unique<win32::Win32StringGridDriver>(grid, static_cast<win32::Win32FormDriver&>(parent).window());
}

} // namespace ui
