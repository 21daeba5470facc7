#pragma once

#include "ui/Drivers.h"
#include "ui/win32/Win32Form.h"
#include "ui/win32/Win32Handles.h"

#include <windows.h>

namespace ui {
class StringGrid;
}

namespace ui::win32 {

// A string grid's window: a child of its form with the standard 2-pixel
// sunken edge and the standard vertical scroll bar, which shows only while the
// rows do not all fit. It translates the window messages into the grid's
// input and paints, off screen, the rows the grid names for the area to
// paint. Everything else (selection, scrolling, hit test) is the grid's model.
//
// The model speaks in the element's coordinates, border included; the window's
// client area starts inside the border, so the two differ by clientOrigin().
class StringGridWindow {
public:
    StringGridWindow(StringGrid& grid, FormWindow& form);

    HWND handle() const { return m_window.get(); }
    // Where the client area's top-left corner lies in the element.
    Point clientOrigin() const;
    void updateScrollBar();
    void setFont(const Font& font);

    void attach(HWND window) { m_window.reset(window); }
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void onPaint();
    void onPrintClient(HDC dc);
    void paintArea(HDC dc, const RECT& area) const;
    void paintRow(HDC dc, int row) const;
    void onLeftButtonDown(WPARAM wParam, LPARAM lParam);
    void onLeftButtonDoubleClick(WPARAM wParam, LPARAM lParam);
    void onMouseMove(WPARAM wParam, LPARAM lParam);
    void onLeftButtonUp();
    bool onKeyDown(WPARAM key);
    void onMouseWheel(WPARAM wParam);
    void onVerticalScroll(WPARAM wParam);
    Point elementPosition(LPARAM lParam) const;

    StringGrid& m_grid;
    FormWindow& m_form;
    Window m_window;
    FontObject m_font;
    int m_wheelRemainder = 0;
    bool m_updatingScrollBar = false;
};

class Win32StringGridDriver : public StringGridDriver {
public:
    Win32StringGridDriver(StringGrid& grid, FormWindow& form);

    StringGridWindow& window() { return m_window; }

    void setGeometry(Rect geometry) override;
    void setVisible(bool visible) override;
    void update() override;
    void setFont(const Font& font) override { m_window.setFont(font); }
    void setFocus() override;
    void scrollChanged() override { m_window.updateScrollBar(); }
    void currentRowChanged(int) override {}
    void doubleClicked() override {}

private:
    FormWindow& m_form;
    StringGridWindow m_window;
};

} // namespace ui::win32
