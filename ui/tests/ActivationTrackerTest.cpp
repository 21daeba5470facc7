// The layer's activation rule without any window system.

#include "ui/ActivationTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Window {
    char name;
    bool shown = false;
};

class Windows {
public:
    // Shows or hides a window and returns the windows activated by it, in order.
    std::string show(Window& window)
    {
        window.shown = true;
        std::string activated;
        if (m_tracker.shown(window))
            activated += window.name;
        return activated;
    }
    std::string hide(Window& window)
    {
        window.shown = false;
        std::string activated;
        if (Window* next = m_tracker.hidden(window, [](const Window& w) { return w.shown; })) {
            if (m_tracker.shown(*next))
                activated += next->name;
        }
        return activated;
    }
    Window* active() const { return m_tracker.active(); }
    void forget(Window& window) { m_tracker.forget(window); }

private:
    ui::ActivationTracker<Window> m_tracker;
};

TEST(ActivationTracker, ShowingAndHiding)
{
    // "+m" shows m, "-m" hides it; each step names the windows it activates.
    struct Step {
        const char* action;
        const char* activated;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        char activeAtEnd; // '0': none
    };
    const Case cases[] = {
        {"first showing", {{"+m", "m"}}, 'm'},
        {"showing the active form again", {{"+m", "m"}, {"+m", ""}}, 'm'},
        {"another form, then back", {{"+m", "m"}, {"+i", "i"}, {"+m", "m"}}, 'm'},
        {"hiding the active form hands back", {{"+m", "m"}, {"+i", "i"}, {"-i", "m"}}, 'm'},
        {"hiding a form that is not active", {{"+m", "m"}, {"+i", "i"}, {"+m", "m"}, {"-i", ""}}, 'm'},
        // The information window's flow: main hidden, information shown modally,
        // main shown again while it is still open, then it closes.
        {"return from the information window", {{"+m", "m"}, {"-m", ""}, {"+i", "i"}, {"+m", "m"}, {"-i", ""}}, 'm'},
        {"the one before is hidden too", {{"+a", "a"}, {"+b", "b"}, {"-a", ""}, {"-b", ""}}, '0'},
        {"the most recent shown one takes over", {{"+a", "a"}, {"+b", "b"}, {"+c", "c"}, {"-c", "b"}}, 'b'},
    };
    for (const Case& c : cases) {
        Window windows[] = {{'m'}, {'i'}, {'a'}, {'b'}, {'c'}};
        auto find = [&](char name) -> Window& {
            for (Window& w : windows)
                if (w.name == name)
                    return w;
            return windows[0];
        };
        Windows tracker;
        for (const Step& step : c.steps) {
            Window& window = find(step.action[1]);
            const std::string activated = step.action[0] == '+' ? tracker.show(window) : tracker.hide(window);
            EXPECT_EQ(activated, step.activated) << c.name << ", step " << step.action;
        }
        EXPECT_EQ(tracker.active() ? tracker.active()->name : '0', c.activeAtEnd) << c.name;
    }
}

TEST(ActivationTracker, ForgottenWindowIsNeitherActiveNorHandedBack)
{
    Window main{'m'};
    Window info{'i'};
    Windows tracker;
    tracker.show(main);
    tracker.show(info);
    tracker.forget(main);
    EXPECT_EQ(tracker.hide(info), "");
    EXPECT_EQ(tracker.active(), nullptr);
    tracker.show(info);
    tracker.forget(info);
    EXPECT_EQ(tracker.active(), nullptr);
}

} // namespace
