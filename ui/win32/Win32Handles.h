#pragma once

// Owners of the Win32 handles and GDI objects the backend makes, so that every
// one of them is given back on every path, exceptions included.

#include <windows.h>

#include <utility>

namespace ui::win32 {

// A GDI object (bitmap, font, brush, pen), deleted with DeleteObject.
template <typename Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : m_handle(handle) {}
    ~GdiObject() { reset(); }
    GdiObject(GdiObject&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void reset(Handle handle = nullptr)
    {
        if (m_handle)
            DeleteObject(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = nullptr;
};

using Bitmap = GdiObject<HBITMAP>;
using FontObject = GdiObject<HFONT>;

// A window this backend created, destroyed with it.
class Window {
public:
    Window() = default;
    explicit Window(HWND handle) : m_handle(handle) {}
    ~Window() { reset(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND get() const { return m_handle; }
    // The object behind the window is going: the messages that destroying the
    // window sends must no longer reach it.
    void reset(HWND handle = nullptr)
    {
        if (m_handle) {
            SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
            DestroyWindow(m_handle);
        }
        m_handle = handle;
    }

private:
    HWND m_handle = nullptr;
};

// BeginPaint and EndPaint around one WM_PAINT.
class PaintContext {
public:
    explicit PaintContext(HWND window) : m_window(window) { m_dc = BeginPaint(window, &m_paint); }
    ~PaintContext() { EndPaint(m_window, &m_paint); }
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    HDC dc() const { return m_dc; }
    const RECT& area() const { return m_paint.rcPaint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_dc = nullptr;
};

// A memory device context compatible with another one (or the screen).
class MemoryContext {
public:
    explicit MemoryContext(HDC compatibleWith = nullptr) : m_dc(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryContext()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;

    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// An object selected into a device context until the end of the scope.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(m_dc, m_previous); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// An off-screen bitmap as large as the area to paint; painting goes to it and
// the finished picture is copied in one blit, so nothing flickers.
class BackBuffer {
public:
    BackBuffer(HDC target, const RECT& area)
        : m_target(target)
        , m_area(area)
        , m_memory(target)
        , m_bitmap(CreateCompatibleBitmap(target, area.right - area.left, area.bottom - area.top))
        , m_selection(m_memory.get(), m_bitmap.get())
    {
        SetViewportOrgEx(m_memory.get(), -area.left, -area.top, nullptr);
    }
    ~BackBuffer()
    {
        // The copy reads the buffer in its own logical coordinates.
        SetWindowOrgEx(m_memory.get(), 0, 0, nullptr);
        SetViewportOrgEx(m_memory.get(), 0, 0, nullptr);
        BitBlt(m_target, m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top,
               m_memory.get(), 0, 0, SRCCOPY);
    }
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // Paints in the target's coordinates.
    HDC dc() const { return m_memory.get(); }

private:
    HDC m_target;
    RECT m_area;
    MemoryContext m_memory;
    Bitmap m_bitmap;
    Selection m_selection;
};

} // namespace ui::win32
