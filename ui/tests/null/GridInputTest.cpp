// The grid's answers to the whole table of GridInputCases.h, through the null
// backend: input as a window reports it to its form, the scroll bar as the user
// moves it.

#include "../GridInputCases.h"
#include "NullTestSupport.h"

#include "ui/Application.h"
#include "ui/StringGrid.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using uitest::GridInput;
using uitest::ScrollAction;

using Scene = uitest::GridScene;

// The value the native scroll bar moves to for an action.
int scrolledValue(const ui::null::NullScrollBar& bar, ScrollAction action)
{
    int value = bar.value;
    switch (action) {
    case ScrollAction::Top: value = 0; break;
    case ScrollAction::Bottom: value = bar.maximum; break;
    case ScrollAction::LineUp: --value; break;
    case ScrollAction::LineDown: ++value; break;
    case ScrollAction::PageUp: value -= bar.page; break;
    case ScrollAction::PageDown: value += bar.page; break;
    }
    return std::clamp(value, 0, bar.maximum);
}

void play(Scene& scene, const GridInput& in)
{
    using ui::MouseButton;
    using ui::ShiftState;
    ui::WindowClient& window = uitest::input(scene.form);
    const ui::Point at = in.point + uitest::GridPlace.topLeft();
    switch (in.kind) {
    case GridInput::Click: uitest::click(scene.form, at); break;
    case GridInput::ShiftClick: uitest::click(scene.form, at, ShiftState::Shift); break;
    case GridInput::Press: window.mousePress(MouseButton::Left, ShiftState::None, at, 1); break;
    case GridInput::Drag: window.mouseMove(ui::MouseButtons::Left, ShiftState::None, at); break;
    case GridInput::Release: window.mouseRelease(MouseButton::Left, ShiftState::None, at); break;
    case GridInput::DoubleClick: uitest::doubleClick(scene.form, at); break;
    case GridInput::SecondPress:
        window.mousePress(MouseButton::Left, ShiftState::None, at, 2);
        window.mouseRelease(MouseButton::Left, ShiftState::None, at);
        break;
    case GridInput::Key: window.keyPress(in.key, ShiftState::None); break;
    case GridInput::ShiftKey: window.keyPress(in.key, ShiftState::Shift); break;
    case GridInput::ControlKey: window.keyPress(in.key, ShiftState::Control); break;
    case GridInput::Wheel: window.wheel(in.value, ShiftState::None, at); break;
    case GridInput::ScrollBar: {
        ui::null::NullScrollBar& bar = *ui::null::window(scene.form).scrollBar();
        bar.userScrollsTo(scrolledValue(bar, in.action));
        break;
    }
    case GridInput::SetCurrent: scene.grid.setCurrentRow(in.value); break;
    }
}

class GridInputTest : public uitest::NullTest {};

TEST_F(GridInputTest, EveryCaseOfTheTable)
{
    uitest::replayEveryCase<Scene>(play, [](const uitest::GridCase& c, const Scene& scene) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene.outcome(), uitest::expectedOutcome(c));
        // The native bar follows the rows, and is told to draw itself anew.
        const ui::null::NullScrollBar& bar = *ui::null::window(scene.form).scrollBar();
        EXPECT_EQ(bar.value, ui::StringGridProbe::model(scene.grid).scrollValue());
        EXPECT_EQ(bar.maximum, ui::StringGridProbe::model(scene.grid).scrollMaximum());
        EXPECT_EQ(bar.visible, scene.grid.scrollBarShown());
        EXPECT_TRUE(dialogs().empty());
    });
}

// The keys with which tables in other programs toggle, open, edit, insert or
// delete rows do nothing to this one, alone or with a modifier: no
// double-click (the program's toggle), no move of the current row, the
// highlighted range or the rows on screen, no cell written, nothing to paint
// again, no message.
TEST_F(GridInputTest, NoKeyTogglesOrEditsARow)
{
    using ui::Key;
    const std::pair<const char*, Key> keys[] = {
        {"Enter", Key::Enter},   {"Space", Key::Space}, {"F2", Key::F2},       {"Insert", Key::Insert},
        {"Delete", Key::Delete}, {"+", Key::Plus},      {"-", Key::Minus},
    };
    using ui::ShiftState;
    const std::pair<const char*, ShiftState> modifiers[] = {
        {"alone", ShiftState::None},
        {"with Shift", ShiftState::Shift},
        {"with Control", ShiftState::Control},
        {"with Shift and Control", ShiftState::Shift | ShiftState::Control},
    };
    for (const auto& [keyName, key] : keys) {
        for (const auto& [modifierName, shift] : modifiers) {
            SCOPED_TRACE(std::string(keyName) + " " + modifierName);
            // Rows 12 to 14 highlighted, 14 current, the rows scrolled: a row
            // and a range for a key to act on, and a place to leave.
            Scene scene(31);
            scene.grid.setCurrentRow(12);
            uitest::input(scene.form).keyPress(Key::Down, ShiftState::Shift);
            uitest::input(scene.form).keyPress(Key::Down, ShiftState::Shift);
            scene.grid.setCell(13, 1, "written");
            const uitest::GridOutcome before = scene.outcome();
            ASSERT_EQ(before, (uitest::GridOutcome{14, 12, 14, 5, 0}));
            ui::null::NullWindow& window = ui::null::window(scene.form);
            window.paint();
            window.invalid = {};
            window.accessibleEvents.clear();
            const int redrawn = window.scrollBar()->redrawn;

            uitest::input(scene.form).keyPress(key, shift);

            EXPECT_EQ(scene.outcome(), before);
            EXPECT_EQ(scene.grid.cell(13, 1), "written");
            EXPECT_EQ(scene.grid.cell(14, 0), "r14c0");
            EXPECT_TRUE(window.invalid.isEmpty()) << window.invalid;
            EXPECT_EQ(window.scrollBar()->value, ui::StringGridProbe::model(scene.grid).scrollValue());
            EXPECT_EQ(window.scrollBar()->redrawn, redrawn);
            EXPECT_TRUE(window.accessibleEvents.empty());
            EXPECT_TRUE(dialogs().empty());
        }
    }
}

} // namespace
