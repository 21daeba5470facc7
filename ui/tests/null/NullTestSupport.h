#pragma once

// Test support for the layer on the null backend: the window behind a form,
// input as a window system would report it, and the layer's value types
// printed in failure messages.

#include "ui/Form.h"
#include "../Printers.h"

#include "ui/Geometry.h"
#include "ui/null/NullPlatform.h"

#include <gtest/gtest.h>

#include <ostream>

namespace uitest {

// What the window system reports to a form.
inline ui::WindowClient& input(const ui::Form& form)
{
    return ui::null::window(form).client();
}

inline void click(const ui::Form& form, ui::Point point, ui::ShiftState shift = ui::ShiftState::None)
{
    input(form).mousePress(ui::MouseButton::Left, shift, point, 1);
    input(form).mouseRelease(ui::MouseButton::Left, shift, point);
}

inline void doubleClick(const ui::Form& form, ui::Point point)
{
    click(form, point);
    input(form).mousePress(ui::MouseButton::Left, ui::ShiftState::None, point, 2);
    input(form).mouseRelease(ui::MouseButton::Left, ui::ShiftState::None, point);
}

inline void hover(const ui::Form& form, ui::Point point)
{
    input(form).mouseMove(ui::MouseButtons::None, ui::ShiftState::None, point);
}

// Starts every test with no dialog recorded and none answered.
class NullTest : public ::testing::Test {
protected:
    NullTest()
    {
        ui::null::dialogs().clear();
        ui::null::setDialogHandler({});
        ui::null::setScreenArea({0, 0, 1024, 768});
        ui::null::setTaskBarEntry(ui::TaskBarEntry::PerWindow);
        ui::null::setSystemColours({});
    }
    ~NullTest() override
    {
        ui::null::setDialogHandler({});
        ui::null::setSystemColours({});
    }

    static const std::vector<ui::null::Dialog>& dialogs() { return ui::null::dialogs(); }
};

} // namespace uitest
