#pragma once

// The layer's own activation rule, kept apart from any window system so that
// every backend follows the same one:
//
// - Showing a window that is not the active one activates it; showing the active
//   window again is no activation.
// - Hiding the active window hands activation to the window that was active
//   before it, if that one is still shown (as Windows does).
// - Nothing else activates: message boxes never become the active window, and the
//   window system's own focus changes (a switch to another program and back) are
//   not reported here at all.

#include <algorithm>
#include <vector>

namespace ui {

template <typename Window>
class ActivationTracker {
public:
    Window* active() const { return m_active; }

    // Returns whether showing the window is an activation; if so it is now active.
    bool shown(Window& window)
    {
        if (m_active == &window)
            return false;
        m_active = &window;
        std::erase(m_order, &window);
        m_order.push_back(&window);
        return true;
    }

    // Returns the window that takes over when the active one is hidden: the most
    // recently active window for which isShown() holds. The caller activates it
    // through shown(). Returns nullptr when a window that was not active is hidden.
    template <typename IsShown>
    Window* hidden(Window& window, IsShown isShown)
    {
        std::erase(m_order, &window);
        if (m_active != &window)
            return nullptr;
        m_active = nullptr;
        const auto next = std::find_if(m_order.rbegin(), m_order.rend(),
                                       [&](Window* candidate) { return isShown(*candidate); });
        return next == m_order.rend() ? nullptr : *next;
    }

    // The window is going away: it is neither active nor remembered any more.
    void forget(Window& window)
    {
        std::erase(m_order, &window);
        if (m_active == &window)
            m_active = nullptr;
    }

private:
    std::vector<Window*> m_order; // most recently active last
    Window* m_active = nullptr;
};

} // namespace ui
