#pragma once

// Helpers of the Win32 backend's tests: real window messages to the real
// windows, a watcher that answers the message boxes the layer shows, and what
// the screen shows of a window.

#include "../Printers.h"

#include "ui/Geometry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace uitest {

// Handles every message that is waiting, as the event loop would.
inline void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Handles the messages as the event loop would until the condition holds,
// the thread waiting for the next message between rounds. False when it does
// not hold within half a minute: a bound that only a failure reaches.
template <typename Condition>
[[nodiscard]] bool pumpUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        pumpMessages();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Waits, without handling a message, until the condition holds: for what
// another thread or the system does. False when it does not hold within half
// a minute.
template <typename Condition>
[[nodiscard]] bool waitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Sleep(1);
    }
    return true;
}

inline LPARAM at(ui::Point p)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
}

inline void leftClick(HWND window, ui::Point p, WPARAM keys = 0)
{
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, at(p));
    SendMessageW(window, WM_LBUTTONUP, keys, at(p));
}

// Holds a key down in the thread's keyboard state, as the keyboard would,
// for the scope.
class HeldKey {
public:
    explicit HeldKey(int key) : m_key(key) { set(0x80); }
    ~HeldKey() { set(0); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    void set(BYTE state) const
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[m_key] = state;
        SetKeyboardState(keys);
    }

    int m_key;
};

inline std::wstring windowText(HWND window)
{
    wchar_t text[1024] = L"";
    GetWindowTextW(window, text, 1024);
    return text;
}

inline ui::Rect windowRect(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Decodes Windows-1252 bytes as Windows does, for comparison.
inline std::wstring wide(std::string_view bytes)
{
    std::wstring text(bytes.size(), L'\0');
    const int length = MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                           static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

// The thread's shown top-level windows that take input, but one.
inline std::vector<HWND> enabledWindows(DWORD thread, HWND except)
{
    struct Search {
        HWND except;
        std::vector<HWND> found;
    } search{except, {}};
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM context) -> BOOL {
            auto* search = reinterpret_cast<Search*>(context);
            if (window != search->except && IsWindowVisible(window) && IsWindowEnabled(window))
                search->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What a message box showed.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    bool errorIcon = false;
    bool informationIcon = false;
    // The program's other windows that still took input while it was up.
    std::vector<HWND> othersEnabled;
};

// Watches, from a thread of its own, for message boxes of the thread that made
// it, records each one and dismisses it as a user would: with Enter, Esc or the
// close command.
class MessageBoxWatcher {
public:
    enum class Dismissal { Enter, Escape, Close };

    explicit MessageBoxWatcher(Dismissal dismissal = Dismissal::Enter)
        : m_thread(GetCurrentThreadId())
        , m_dismissal(dismissal)
        , m_watcher([this] { watch(); })
    {
    }
    ~MessageBoxWatcher()
    {
        m_stop = true;
        m_watcher.join();
    }

    std::vector<SeenBox> seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    void watch()
    {
        using namespace std::chrono_literals;
        while (!m_stop) {
            EnumThreadWindows(
                m_thread,
                [](HWND window, LPARAM self) -> BOOL {
                    reinterpret_cast<MessageBoxWatcher*>(self)->check(window);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(this));
            std::this_thread::sleep_for(20ms);
        }
    }

    void check(HWND window)
    {
        if (m_lastBox && !IsWindow(m_lastBox))
            m_lastBox = nullptr;
        wchar_t className[64] = L"";
        GetClassNameW(window, className, 64);
        if (std::wstring_view(className) != L"#32770" || !IsWindowVisible(window) || window == m_lastBox)
            return;
        m_lastBox = window;
        SeenBox box;
        box.caption = windowText(window);
        box.owner = GetWindow(window, GW_OWNER);
        box.othersEnabled = enabledWindows(m_thread, window);
        const HICON error = LoadIconW(nullptr, MAKEINTRESOURCEW(32513));      // IDI_HAND
        const HICON information = LoadIconW(nullptr, MAKEINTRESOURCEW(32516)); // IDI_ASTERISK
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            GetClassNameW(child, className, 64);
            if (std::wstring_view(className) != L"Static")
                continue;
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
                box.errorIcon = box.errorIcon || icon == error;
                box.informationIcon = box.informationIcon || icon == information;
            } else {
                box.text += windowText(child);
            }
        }
        {
            std::lock_guard lock(m_mutex);
            m_seen.push_back(box);
        }
        switch (m_dismissal) {
        case Dismissal::Enter:
        case Dismissal::Escape: {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            GetGUIThreadInfo(m_thread, &info);
            HWND target = info.hwndFocus ? info.hwndFocus : window;
            const WPARAM key = m_dismissal == Dismissal::Enter ? VK_RETURN : VK_ESCAPE;
            PostMessageW(target, WM_KEYDOWN, key, 1);
            PostMessageW(target, WM_KEYUP, key, 0xC0000001);
            break;
        }
        case Dismissal::Close:
            PostMessageW(window, WM_CLOSE, 0, 0);
            break;
        }
    }

    DWORD m_thread;
    Dismissal m_dismissal;
    HWND m_lastBox = nullptr;
    mutable std::mutex m_mutex;
    std::vector<SeenBox> m_seen;
    std::atomic<bool> m_stop = false;
    std::thread m_watcher;
};

// Pixels as 0x00RRGGBB, rows top first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> values;

    ui::Colour at(int x, int y) const
    {
        const std::uint32_t value = values[static_cast<std::size_t>(y * width + x)];
        return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value)};
    }
    friend bool operator==(const Pixels&, const Pixels&) = default;
};

// A 32-bit bitmap of the given size selected into a memory device context,
// for painting into and reading back.
class Canvas {
public:
    Canvas(int width, int height, ui::Colour fill = {})
        : m_width(width)
        , m_height(height)
        , m_dc(CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_previous = SelectObject(m_dc, m_bitmap);
        const std::uint32_t value = (std::uint32_t{fill.red} << 16) | (std::uint32_t{fill.green} << 8) | fill.blue;
        std::fill_n(static_cast<std::uint32_t*>(m_bits), static_cast<std::size_t>(width) * height, value);
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    Pixels pixels() const
    {
        GdiFlush();
        const auto* bits = static_cast<const std::uint32_t*>(m_bits);
        Pixels result{m_width, m_height, {bits, bits + static_cast<std::size_t>(m_width) * m_height}};
        for (std::uint32_t& value : result.values)
            value &= 0xFFFFFF;
        return result;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    void* m_bits = nullptr;
};

// What the screen shows of a window now, its frame included.
inline Pixels screenPixels(HWND window)
{
    const ui::Rect place = windowRect(window);
    Canvas canvas(place.width, place.height);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.dc(), 0, 0, place.width, place.height, screen, place.left, place.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return canvas.pixels();
}

} // namespace uitest
