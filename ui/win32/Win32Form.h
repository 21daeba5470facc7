#pragma once

#include "ui/Drivers.h"
#include "ui/win32/Win32Application.h"
#include "ui/win32/Win32Handles.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace ui {
class Form;
}

namespace ui::win32 {

class FormWindow;

// An element that has no window of its own (VCL's graphic controls: pictures and
// labels): its form paints it, in the order the elements were made, and hands
// it the mouse when it is the topmost shown element under the pointer.
class GraphicElement {
public:
    explicit GraphicElement(FormWindow& form);
    virtual ~GraphicElement();

    GraphicElement(const GraphicElement&) = delete;
    GraphicElement& operator=(const GraphicElement&) = delete;

    Rect place() const { return m_place; }
    bool shown() const { return m_shown; }

    // Paints in the form's client coordinates; the form clips to place().
    virtual void paint(HDC dc) const = 0;
    // Mouse input, the position in the element's coordinates.
    virtual void mouseDown(MouseButton) {}
    virtual void mouseUp(MouseButton, Point) {}
    virtual void mouseMove(ShiftState, Point) {}

protected:
    void setPlace(Rect place);
    void setShown(bool shown);
    void repaint() const;

private:
    FormWindow& m_form;
    Rect m_place;
    bool m_shown = true;
};

// A form's window: a borderless popup of fixed size, filled with the
// button-face colour, owned by the application's window so that the task bar
// shows the application, not the form. It paints its graphic elements
// double-buffered and routes the mouse to them; child windows (the grid) lie
// above them.
class FormWindow {
public:
    explicit FormWindow(Form& form);

    HWND handle() const { return m_window.get(); }
    Form& form() const { return m_form; }

    void add(GraphicElement& element);
    void remove(GraphicElement& element);
    void invalidate(const Rect& area) const;
    // The child that takes the keyboard focus whenever the form gets it.
    void setFocusChild(HWND child) { m_focusChild = child; }
    // A hidden element loses the mouse it held.
    void dropGrab(const GraphicElement& element)
    {
        if (m_mouseGrab == &element)
            m_mouseGrab = nullptr;
    }

    void attach(HWND window) { m_window.reset(window); }
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void onPaint();
    void onPrintClient(HDC dc);
    void onMouseMove(WPARAM wParam, LPARAM lParam);
    void onLeftButtonDown(LPARAM lParam);
    void onLeftButtonUp(LPARAM lParam);
    void onClose();
    void onSetFocus();
    void paintElements(HDC dc, const RECT& area) const;
    GraphicElement* elementAt(Point position) const;

    Form& m_form;
    Window m_window;
    std::vector<GraphicElement*> m_elements; // bottom first
    GraphicElement* m_mouseGrab = nullptr;
    HWND m_focusChild = nullptr;
};

class Win32FormDriver : public FormDriver {
public:
    explicit Win32FormDriver(Form& form);
    ~Win32FormDriver() override;

    FormWindow& window() { return m_window; }
    HWND handle() const { return m_window.handle(); }

    void setVisible(bool visible) override;
    void move(Point position) override;
    Rect screenArea() const override;
    void setCaption(const std::string& caption) override;
    void setModal(bool modal) override;
    void runModalLoop() override;
    void exitModalLoop() override;
    void activated() override {}

private:
    FormWindow m_window;
    std::optional<TaskWindowsDisabled> m_otherWindowsDisabled;
    bool m_hasCaption = false;
    bool m_inModalLoop = false;
    bool m_exitModalLoop = false;
};

} // namespace ui::win32
