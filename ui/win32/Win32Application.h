#pragma once

#include "ui/Platform.h"
#include "ui/win32/Win32Handles.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ui::win32 {

// The application's own window (VCL's TApplication.Handle). It has no area, so
// it is never seen, but it is shown, unowned and named as the forms are, so
// that the task bar holds one button for the program whichever form is up;
// every form is owned by it, and owned windows get no button of their own.
// The button's Close closes the main form; taking the button passes the focus
// on to the layer's active form. None of this is an activation of the layer.
//
// It is the backend's application driver: it runs the event loop and the
// tasks posted to it, each after what the loop is handling when it is posted.
class ApplicationWindow : public ApplicationDriver {
public:
    explicit ApplicationWindow(ApplicationClient& client);

    // The one application window while an application driver exists.
    static ApplicationWindow* instance();

    ApplicationClient& client() const { return m_client; }
    HWND handle() const { return m_window.get(); }
    // Puts the button on the task bar, when the first form is shown.
    void show();

    void run() override;
    void quit() override;
    void post(std::function<void()> task) override;
    void setTitle(const std::string& title) override;

    void attach(HWND window) { m_window.reset(window); }
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void onClose();
    void onSetFocus();
    void onRunTasks();

    ApplicationClient& m_client;
    Window m_window;
    std::deque<std::function<void()>> m_tasks;
};

// While it lives, the thread's other enabled, visible top-level windows are
// disabled, as a modal window or dialog needs (VCL's DisableTaskWindows).
class TaskWindowsDisabled {
public:
    explicit TaskWindowsDisabled(HWND except);
    ~TaskWindowsDisabled();
    TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
    TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;

private:
    HWND m_except;
    std::vector<HWND> m_disabled;
};

} // namespace ui::win32
