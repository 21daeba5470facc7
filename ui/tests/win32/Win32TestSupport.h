#pragma once

// Helpers of the Win32 backend's tests: real window messages to the real
// windows, a watcher that answers the message boxes the layer shows, crafted
// bitmaps, and the pixels a window paints.

#include "ui/Geometry.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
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

inline LPARAM at(ui::Point p)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
}

inline void leftClick(HWND window, ui::Point p, WPARAM keys = 0)
{
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, at(p));
    SendMessageW(window, WM_LBUTTONUP, keys, at(p));
}

// What a user's double-click sends to a window of a class with CS_DBLCLKS.
inline void leftDoubleClick(HWND window, ui::Point p)
{
    leftClick(window, p);
    SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at(p));
    SendMessageW(window, WM_LBUTTONUP, 0, at(p));
}

// Decodes the layer's Windows-1252 bytes as Windows does, for comparison.
inline std::wstring wide(std::string_view bytes)
{
    std::wstring text(bytes.size(), L'\0');
    const int length = MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                           static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

// What a message box showed.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    bool errorIcon = false;
    bool informationIcon = false;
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
    static std::wstring textOf(HWND window)
    {
        wchar_t text[1024] = L"";
        GetWindowTextW(window, text, 1024);
        return text;
    }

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
        box.caption = textOf(window);
        box.owner = GetWindow(window, GW_OWNER);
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
                box.text += textOf(child);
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

// A bottom-up 24-bit BMP file of the given pixels (rows top first).
inline std::string makeBitmapFile(int width, int height, const std::vector<ui::Colour>& pixels)
{
    const int stride = (width * 3 + 3) & ~3;
    const std::uint32_t bitsOffset = 14 + sizeof(BITMAPINFOHEADER);
    std::string file(bitsOffset + static_cast<std::size_t>(stride) * height, '\0');
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42;
    fileHeader.bfSize = static_cast<DWORD>(file.size());
    fileHeader.bfOffBits = bitsOffset;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::memcpy(file.data(), &fileHeader, 14);
    std::memcpy(file.data() + 14, &header, sizeof header);
    for (int y = 0; y < height; ++y) {
        char* row = file.data() + bitsOffset + static_cast<std::size_t>(stride) * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const ui::Colour c = pixels[static_cast<std::size_t>(y * width + x)];
            row[3 * x] = static_cast<char>(c.blue);
            row[3 * x + 1] = static_cast<char>(c.green);
            row[3 * x + 2] = static_cast<char>(c.red);
        }
    }
    return file;
}

// The pixels a window paints into a given device context (WM_PRINTCLIENT),
// whether or not it is on the screen.
class Rendering {
public:
    explicit Rendering(HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        m_width = client.right;
        m_height = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        m_pixels.assign(pixels, pixels + static_cast<std::size_t>(m_width) * m_height);
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    ui::Colour at(int x, int y) const
    {
        const std::uint32_t value = m_pixels[static_cast<std::size_t>(y * m_width + x)];
        return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value)};
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace uitest
