// The Win32 backend's application driver, the application's window and the
// platform's services.

#include "ui/win32/Win32Application.h"

#include "ui/Platform.h"
#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Dpi.h"
#include "ui/win32/Win32Fonts.h"
#include "ui/win32/Win32Resources.h"
#include "ui/win32/Win32Window.h"
#include "ui/win32/Win32WindowClass.h"

#include <memory>
#include <utility>

namespace ui {
namespace win32 {
namespace {

// Wakes the application window to run the first posted task.
constexpr UINT RunPostedTasks = WM_APP + 1;

ApplicationWindow* s_applicationWindow = nullptr;

const wchar_t* applicationClass()
{
    // The program's icon (resource 1 of the executable) goes to its task-bar
    // button; the test programs have none.
    static const wchar_t* name = registerWindowClass(L"TamselApplication", windowProcedure<ApplicationWindow>, 0,
                                                     LoadIconW(moduleInstance(), MAKEINTRESOURCEW(1)));
    return name;
}

// The name of the running executable, without folder and extension, in the
// layer's character set.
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
    const int written = WideCharToMultiByte(LayerCodePage, 0, name.c_str(), static_cast<int>(name.size()),
                                            bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return bytes;
}

} // namespace

HINSTANCE moduleInstance()
{
    return GetModuleHandleW(nullptr);
}

const wchar_t* registerWindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HICON icon)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = moduleInstance();
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
    return name;
}

ApplicationWindow::ApplicationWindow(ApplicationClient& client)
    : m_client(client)
{
    // Its own messages already pass the application's dispatch point.
    s_applicationWindow = this;
    CreateWindowExW(0, applicationClass(), L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                    GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
                    moduleInstance(), this);
}

ApplicationWindow* ApplicationWindow::instance()
{
    return s_applicationWindow;
}

void ApplicationWindow::setTitle(const std::string& title)
{
    SetWindowTextW(handle(), decoded(title).c_str());
}

void ApplicationWindow::show()
{
    if (!IsWindowVisible(handle()))
        ShowWindow(handle(), SW_SHOWNOACTIVATE);
}

void ApplicationWindow::run()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void ApplicationWindow::quit()
{
    PostQuitMessage(0);
}

void ApplicationWindow::post(std::function<void()> task)
{
    m_tasks.push_back(std::move(task));
    PostMessageW(handle(), RunPostedTasks, 0, 0);
}

LRESULT ApplicationWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case RunPostedTasks:
        onRunTasks();
        return 0;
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

void ApplicationWindow::onRunTasks()
{
    // One message a task, so that a task runs after the messages posted
    // before it, a task posted by a task among them. It is taken before it
    // runs: one that runs a modal loop lets the loop run the later ones.
    if (m_tasks.empty())
        return;
    const std::function<void()> task = std::move(m_tasks.front());
    m_tasks.pop_front();
    m_client.runDispatched(task);
}

void ApplicationWindow::onClose()
{
    // The task bar's Close: closing the main form ends the program, without
    // writing anything.
    m_client.closeMainForm();
}

void ApplicationWindow::onSetFocus()
{
    if (WindowDriver* active = m_client.activeWindow())
        active->setFocus();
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

std::unique_ptr<ApplicationDriver> platform::newApplicationDriver(ApplicationClient& client, const char*)
{
    // The windows scale themselves, so the system must not stretch them:
    // aware before the first window.
    win32::becomeDpiAware();
    // The program's name needs no window: the forms name the application's
    // window when they are shown, which is when its button appears.
    return std::make_unique<win32::ApplicationWindow>(client);
}

// Windows counts device pixels under per-monitor awareness (Win32Dpi).
Scaling platform::scaling()
{
    return Scaling::ByLayer;
}

Rect platform::screenArea()
{
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void platform::showMessageDialog(MessageDialog::Kind kind, const std::string& caption, const std::string& text,
                                 WindowDriver* owner)
{
    // Modal over every window of the program, owned by the given one.
    HWND ownerWindow = owner ? static_cast<win32::Win32Window*>(owner)->handle() : nullptr;
    const win32::TaskWindowsDisabled others(ownerWindow);
    const UINT icon = kind == MessageDialog::Kind::Error ? MB_ICONSTOP : MB_ICONINFORMATION;
    MessageBoxW(ownerWindow, win32::decoded(text).c_str(), win32::decoded(caption).c_str(),
                MB_OK | icon | MB_SETFOREGROUND | (ownerWindow ? MB_APPLMODAL : MB_TASKMODAL));
}

Colour platform::systemColour(SystemColour colour)
{
    int index = COLOR_BTNFACE;
    switch (colour) {
    case SystemColour::ButtonFace: index = COLOR_BTNFACE; break;
    case SystemColour::WindowText: index = COLOR_WINDOWTEXT; break;
    case SystemColour::Highlight: index = COLOR_HIGHLIGHT; break;
    case SystemColour::HighlightedText: index = COLOR_HIGHLIGHTTEXT; break;
    case SystemColour::EdgeShadow: index = COLOR_BTNSHADOW; break;
    case SystemColour::EdgeHighlight: index = COLOR_BTNHIGHLIGHT; break;
    case SystemColour::EdgeDarkShadow: index = COLOR_3DDKSHADOW; break;
    case SystemColour::EdgeLight: index = COLOR_3DLIGHT; break;
    }
    return win32::fromColorRef(GetSysColor(index));
}

const CharacterSet& platform::characterSet()
{
    static const CharacterSet set(win32::codePageTable(win32::LayerCodePage));
    return set;
}

std::string_view platform::resourceBytes(std::string_view name)
{
    return win32::resourceBytes(name);
}

std::optional<std::string> platform::addFont(std::string_view fontFile)
{
    return win32::registerFont(fontFile);
}

bool platform::hasFontFamily(std::string_view family)
{
    const win32::SystemFaces& faces = win32::systemFaces(family);
    return !faces.rasterHeights.empty() || faces.outline;
}

std::string platform::programName()
{
    return win32::moduleName();
}

TaskBarEntry platform::taskBarEntry()
{
    return TaskBarEntry::ApplicationWindow;
}

} // namespace ui
