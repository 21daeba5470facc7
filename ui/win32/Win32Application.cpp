// The Win32 backend's application driver, the application's window and the
// platform's free functions.

#include "ui/win32/Win32Application.h"

#include "ui/Application.h"
#include "ui/Drivers.h"
#include "ui/Form.h"
#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Form.h"
#include "ui/win32/Win32Resources.h"
#include "ui/win32/Win32Window.h"

#include <memory>
#include <vector>

namespace ui {
namespace win32 {
namespace {

ApplicationWindow* s_applicationWindow = nullptr;
// The program's name until a title is set, then the title: the caption of an
// error box shown with no Application.
std::string s_applicationName;

const wchar_t* applicationClass()
{
    // The program's icon (resource 1 of the executable) goes to its task-bar
    // button; the test programs have none.
    static const wchar_t* name = registerWindowClass(L"TamselApplication", windowProcedure<ApplicationWindow>, 0,
                                                     nullptr, LoadIconW(moduleInstance(), MAKEINTRESOURCEW(1)));
    return name;
}

// The name of the running executable, without folder and extension, in the
// code page of the layer's texts.
std::string moduleName()
{
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    if (const auto slash = name.find_last_of(L"\\/"); slash != std::wstring::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos)
        name.erase(dot);
    std::string bytes(name.size() * 2 + 1, '\0');
    const int written = WideCharToMultiByte(1252, 0, name.c_str(), static_cast<int>(name.size()), bytes.data(),
                                            static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return bytes;
}

std::string baseName(std::string path)
{
    if (const auto slash = path.find_last_of("\\/"); slash != std::string::npos)
        path.erase(0, slash + 1);
    if (path.size() > 4 && (path.ends_with(".exe") || path.ends_with(".EXE")))
        path.resize(path.size() - 4);
    return path;
}

class Win32ApplicationDriver : public ApplicationDriver {
public:
    explicit Win32ApplicationDriver(const char* programName)
    {
        s_applicationName = programName ? baseName(programName) : moduleName();
        m_window.setTitle(fromWindows1252(s_applicationName));
    }

    void setTitle(const std::string& title) override
    {
        s_applicationName = title;
        m_window.setTitle(fromWindows1252(title));
    }

    void run() override
    {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void quit() override { PostQuitMessage(0); }

private:
    ApplicationWindow m_window;
};

// Fonts the program registered, given back when it ends.
class RegisteredFont {
public:
    explicit RegisteredFont(HANDLE handle) : m_handle(handle) {}
    ~RegisteredFont() { RemoveFontMemResourceEx(m_handle); }
    RegisteredFont(const RegisteredFont&) = delete;
    RegisteredFont& operator=(const RegisteredFont&) = delete;

private:
    HANDLE m_handle;
};

std::vector<std::unique_ptr<RegisteredFont>>& registeredFonts()
{
    static std::vector<std::unique_ptr<RegisteredFont>> fonts;
    return fonts;
}

} // namespace

HINSTANCE moduleInstance()
{
    return GetModuleHandleW(nullptr);
}

const wchar_t* registerWindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HBRUSH background, HICON icon)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = moduleInstance();
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
    return name;
}

ApplicationWindow::ApplicationWindow()
{
    CreateWindowExW(0, applicationClass(), L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                    GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
                    moduleInstance(), this);
    s_applicationWindow = this;
}

ApplicationWindow* ApplicationWindow::instance()
{
    return s_applicationWindow;
}

void ApplicationWindow::setTitle(const std::wstring& title)
{
    SetWindowTextW(handle(), title.c_str());
}

void ApplicationWindow::show()
{
    if (!IsWindowVisible(handle()))
        ShowWindow(handle(), SW_SHOWNOACTIVATE);
}

LRESULT ApplicationWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        onClose();
        return 0;
    case WM_SETFOCUS:
        onSetFocus();
        return 0;
    case WM_NCDESTROY:
        if (s_applicationWindow == this)
            s_applicationWindow = nullptr;
        break;
    }
    return DefWindowProcW(handle(), message, wParam, lParam);
}

void ApplicationWindow::onClose()
{
    // The task bar's Close: closing the main form ends the program, without
    // writing anything.
    if (Application* application = Application::instance(); application && application->mainForm())
        application->mainForm()->close();
}

void ApplicationWindow::onSetFocus()
{
    Application* application = Application::instance();
    Form* active = application ? application->activeForm() : nullptr;
    if (active && active->isVisible())
        SetFocus(static_cast<Win32FormDriver&>(active->driver()).handle());
}

TaskWindowsDisabled::TaskWindowsDisabled(HWND except)
    : m_except(except)
{
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM context) -> BOOL {
            // Nothing may be thrown through the system's call-back.
            auto* self = reinterpret_cast<TaskWindowsDisabled*>(context);
            if (window == self->m_except || !IsWindowVisible(window) || !IsWindowEnabled(window))
                return TRUE;
            try {
                self->m_disabled.push_back(window);
            } catch (...) {
                return FALSE;
            }
            EnableWindow(window, FALSE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
}

TaskWindowsDisabled::~TaskWindowsDisabled()
{
    for (HWND window : m_disabled) {
        if (IsWindow(window))
            EnableWindow(window, TRUE);
    }
}

} // namespace win32

std::unique_ptr<ApplicationDriver> platform::newApplicationDriver(Application&, const char* programName)
{
    return std::make_unique<win32::Win32ApplicationDriver>(programName);
}

void platform::showMessageDialog(MessageDialog::Kind kind, const std::string& caption, const std::string& text)
{
    // Owned by the layer's active form, modal over every window of the program.
    Application* application = Application::instance();
    Form* active = application ? application->activeForm() : nullptr;
    HWND owner = active && active->isVisible() ? static_cast<win32::Win32FormDriver&>(active->driver()).handle()
                                               : nullptr;
    const win32::TaskWindowsDisabled others(owner);
    const UINT icon = kind == MessageDialog::Kind::Error ? MB_ICONSTOP : MB_ICONINFORMATION;
    MessageBoxW(owner, win32::fromWindows1252(text).c_str(), win32::fromWindows1252(caption).c_str(),
                MB_OK | icon | MB_SETFOREGROUND | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}

void platform::releaseMouseCapture()
{
    ReleaseCapture();
}

std::string platform::applicationName()
{
    return win32::s_applicationName.empty() ? win32::moduleName() : win32::s_applicationName;
}

std::optional<std::string> addFontResource(FontResource font)
{
    const std::string_view bytes = win32::resourceBytes(font.name);
    if (bytes.empty())
        return std::nullopt;
    DWORD faces = 0;
    HANDLE handle = AddFontMemResourceEx(const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), nullptr,
                                         &faces);
    if (!handle)
        return std::nullopt;
    win32::registeredFonts().push_back(std::make_unique<win32::RegisteredFont>(handle));
    return win32::fontFamilyName(bytes);
}

} // namespace ui
