#pragma once

// The one table of the string grid's answers to a user's input: clicks,
// Shift-clicks, drags, double-clicks, keys, the wheel and the scroll bar, each
// case a short sequence of inputs and the rows it leaves current, highlighted
// and on top. Every backend's tests replay the whole table through their own
// input path (the null backend's window client, Qt's events, Win32's window
// messages), so that the grid behaves alike wherever it runs.
//
// Points are in the grid element's coordinates; the grid lies where the main
// window has it, on a form of the main window's size.

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Geometry.h"
#include "ui/StringGrid.h"
#include "ui/tests/TestApplication.h"

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace ui {

// The grid's model, for tests that compare the window system's scroll bar
// with it.
struct StringGridProbe {
    static const GridModel& model(const StringGrid& grid) { return grid.m_model; }
};

} // namespace ui

namespace uitest {

// The main window's table.
inline constexpr ui::Size GridFormSize{394, 318};
inline constexpr ui::Rect GridPlace{8, 33, 369, 180};
inline const std::vector<int> GridColumnWidths{57, 207, 98, 64};
inline constexpr int GridRowHeight = 15;
inline constexpr ui::Size GridInnerSize{365, 176};

// Gives a grid the main window's table's place and layout.
inline void layOutAsTheTable(ui::StringGrid& grid, int rowCount)
{
    grid.setGeometry(GridPlace);
    grid.setColumnWidths(GridColumnWidths);
    grid.setRowHeight(GridRowHeight);
    grid.setInnerSize(GridInnerSize);
    grid.setRowCount(rowCount);
}

// A point 7 pixels into a row on screen, 5 pixels into a column.
inline ui::Point gridRowPoint(int screenRow, int column = 1)
{
    int left = 2 + 5;
    for (int c = 0; c < column; ++c)
        left += GridColumnWidths[static_cast<std::size_t>(c)] + 1;
    return {left, 2 + screenRow * 16 + 7};
}

// What the scroll bar is made to do, as a click on its parts would.
enum class ScrollAction { Top, Bottom, LineUp, LineDown, PageUp, PageDown };

struct GridInput {
    enum Kind {
        Click,       // left press and release
        ShiftClick,  // the same with Shift held
        Press,       // left press, held
        Drag,        // a move with the left button held
        Release,     // left release
        DoubleClick, // a click, then the second press of a double-click and its release, all at point
        // The second press of a double-click, and its release: the platform
        // counts it as one when it follows a click closely in time and place.
        SecondPress,
        Key,        // a key alone
        ShiftKey,   // with Shift
        ControlKey, // with Control
        Wheel,      // a turn of the wheel over the grid, value in 1/WheelNotch units
        ScrollBar,  // the native scroll bar, by action
        SetCurrent, // the program makes row value current
    };
    Kind kind = Click;
    ui::Point point{};
    ui::Key key = ui::Key::Other;
    int value = 0;
    ScrollAction action = ScrollAction::Top;
};

inline GridInput click(int screenRow) { return {GridInput::Click, gridRowPoint(screenRow)}; }
inline GridInput clickAt(ui::Point point) { return {GridInput::Click, point}; }
inline GridInput shiftClick(int screenRow) { return {GridInput::ShiftClick, gridRowPoint(screenRow)}; }
inline GridInput press(int screenRow) { return {GridInput::Press, gridRowPoint(screenRow)}; }
inline GridInput drag(ui::Point point) { return {GridInput::Drag, point}; }
inline GridInput dragTo(int screenRow) { return {GridInput::Drag, gridRowPoint(screenRow)}; }
inline GridInput release(int screenRow) { return {GridInput::Release, gridRowPoint(screenRow)}; }
inline GridInput doubleClick(ui::Point point) { return {GridInput::DoubleClick, point}; }
inline GridInput secondPress(ui::Point point) { return {GridInput::SecondPress, point}; }
inline GridInput key(ui::Key k) { return {GridInput::Key, {}, k}; }
inline GridInput shiftKey(ui::Key k) { return {GridInput::ShiftKey, {}, k}; }
inline GridInput controlKey(ui::Key k) { return {GridInput::ControlKey, {}, k}; }
inline GridInput wheel(int delta) { return {GridInput::Wheel, gridRowPoint(3), ui::Key::Other, delta}; }
inline GridInput scrollBar(ScrollAction action) { return {GridInput::ScrollBar, {}, ui::Key::Other, 0, action}; }
inline GridInput setCurrent(int row) { return {GridInput::SetCurrent, {}, ui::Key::Other, row}; }

struct GridCase {
    const char* name;
    int rowCount;
    std::vector<GridInput> inputs;
    int current;
    int first; // the highlighted rows
    int last;
    int top;
    int doubleClicks = 0;
};

// Where a case leaves the grid: what each backend's replay compares.
struct GridOutcome {
    int current = 0;
    int first = 0;
    int last = 0;
    int top = 0;
    int doubleClicks = 0;

    friend bool operator==(const GridOutcome&, const GridOutcome&) = default;
    friend std::ostream& operator<<(std::ostream& out, const GridOutcome& o)
    {
        return out << "current " << o.current << ", rows " << o.first << " to " << o.last << ", top " << o.top
                   << ", " << o.doubleClicks << " double-clicks";
    }
};

inline GridOutcome expectedOutcome(const GridCase& c)
{
    return {c.current, c.first, c.last, c.top, c.doubleClicks};
}

// The scene every replay plays on: a shown form of the main window's size
// with the table in its place, holding the keyboard focus, counting its
// double-clicks.
struct GridScene {
    explicit GridScene(int rowCount)
        : form(app.createForm<ui::Form>(GridFormSize, ui::Form::Visibility::Shown))
        , grid(form.add<ui::StringGrid>())
    {
        layOutAsTheTable(grid, rowCount);
        grid.setCellProvider([](int row, int column) { return "r" + std::to_string(row) + "c" + std::to_string(column); });
        grid.doubleClicked().add([this](ui::StringGrid&) { ++doubleClicks; });
        grid.setFocus();
    }

    GridOutcome outcome() const
    {
        const auto [first, last] = grid.selectedRows();
        return {grid.currentRow(), first, last, grid.topRow(), doubleClicks};
    }

    ui::Application app = uitest::applicationReusingToolkit();
    ui::Form& form;
    ui::StringGrid& grid;
    int doubleClicks = 0;
};

inline const std::vector<GridCase>& gridInputCases()
{
    using ui::Key;
    const ui::Point bottomBorder{100, 179};
    const ui::Point lastInnerLine{100, 178};
    static const std::vector<GridCase> cases = {
        // Clicks.
        {"click a data row", 5, {click(3)}, 3, 3, 3, 1},
        {"click the last data row", 5, {click(4)}, 4, 4, 4, 1},
        {"click the header changes nothing", 5, {setCurrent(2), click(0)}, 2, 2, 2, 1},
        {"click below the rows changes nothing", 5, {setCurrent(2), click(7)}, 2, 2, 2, 1},
        {"click on the border changes nothing", 5, {setCurrent(2), clickAt({1, 40})}, 2, 2, 2, 1},
        {"shift-click highlights, keeps current", 8, {click(2), shiftClick(6)}, 2, 2, 6, 1},
        {"shift-click above", 8, {click(2), shiftClick(6), shiftClick(1)}, 2, 1, 2, 1},
        {"plain click collapses the range", 8, {click(2), shiftClick(6), click(5)}, 5, 5, 5, 1},
        // Drags.
        {"drag keeps the start current", 8, {press(3), dragTo(5), dragTo(6), release(6)}, 3, 3, 6, 1},
        {"drag sideways counts the height", 8, {press(3), drag({360, gridRowPoint(5).y}), release(5)}, 3, 3, 5, 1},
        {"moves after the release drag nothing", 8, {click(3), dragTo(6)}, 3, 3, 3, 1},
        {"drag from the header does nothing", 8, {press(0), dragTo(6), release(6)}, 1, 1, 1, 1},
        {"drag past the bottom scrolls", 31,
         {press(2), dragTo(10), drag(bottomBorder), drag(lastInnerLine), release(10)}, 2, 2, 12, 3},
        {"drag back onto the header scrolls up", 31,
         {press(2), dragTo(10), drag(bottomBorder), drag(lastInnerLine), dragTo(0), release(0)}, 2, 2, 2, 2},
        // Double-clicks: raised anywhere in the cell area, on the row the first
        // click made current.
        {"double-click a data row", 5, {setCurrent(2), doubleClick(gridRowPoint(3))}, 3, 3, 3, 1, 1},
        {"double-click column 2 of a data row", 5, {setCurrent(2), doubleClick(gridRowPoint(4, 2))}, 4, 4, 4, 1, 1},
        {"double-click the header keeps current", 5, {setCurrent(2), doubleClick(gridRowPoint(0))}, 2, 2, 2, 1, 1},
        {"double-click below the rows keeps current", 5, {setCurrent(2), doubleClick(gridRowPoint(8))}, 2, 2, 2, 1,
         1},
        {"double-click keeps a range", 5, {setCurrent(2), shiftClick(4), doubleClick(gridRowPoint(0))}, 2, 2, 4, 1,
         1},
        {"double-click on the border is none", 5, {setCurrent(2), doubleClick({1, 40})}, 2, 2, 2, 1, 0},
        {"double-click on an empty list", 1, {doubleClick(gridRowPoint(3))}, 0, 0, 0, 0, 1},
        // A pixel apart, across the line between rows 3 and 4: one double-click
        // to the platform, and it acts on row 3.
        {"second press on the next row acts on the first", 8, {clickAt({65, 65}), secondPress({65, 66})}, 3, 3, 3, 1,
         1},
        // Keys.
        {"down", 5, {key(Key::Down), key(Key::Down)}, 3, 3, 3, 1},
        {"up stops at row 1", 5, {setCurrent(2), key(Key::Up), key(Key::Up), key(Key::Up)}, 1, 1, 1, 1},
        {"down stops at the last row", 5, {setCurrent(3), key(Key::Down), key(Key::Down)}, 4, 4, 4, 1},
        {"shift down extends", 8, {setCurrent(2), shiftKey(Key::Down), shiftKey(Key::Down)}, 4, 2, 4, 1},
        {"shift up extends", 8, {setCurrent(5), shiftKey(Key::Up)}, 4, 4, 5, 1},
        {"page down", 40, {key(Key::PageDown)}, 11, 11, 11, 2},
        {"page up", 40, {setCurrent(30), key(Key::PageUp)}, 20, 20, 20, 20},
        {"home and end alone do nothing", 40, {setCurrent(5), key(Key::Home), key(Key::End)}, 5, 5, 5, 1},
        {"control end", 31, {controlKey(Key::End)}, 30, 30, 30, 21},
        {"control home", 31, {setCurrent(30), controlKey(Key::Home)}, 1, 1, 1, 1},
        {"empty list stays on row 0", 1, {key(Key::Down), key(Key::Up)}, 0, 0, 0, 0},
        {"click after scrolling", 31, {controlKey(Key::End), click(2)}, 22, 22, 22, 21},
        // The wheel: a notch a row, parts of a notch kept for the next turn.
        {"wheel towards the user moves down", 31, {wheel(-3 * ui::WheelNotch)}, 4, 4, 4, 1},
        {"wheel away stops at row 1", 31, {setCurrent(2), wheel(5 * ui::WheelNotch)}, 1, 1, 1, 1},
        {"wheel past the page scrolls", 31, {wheel(-12 * ui::WheelNotch)}, 13, 13, 13, 4},
        {"three thirds of a notch make one", 31, {wheel(-40), wheel(-40), wheel(-40)}, 2, 2, 2, 1},
        {"two thirds of a notch make none", 31, {wheel(-40), wheel(-40)}, 1, 1, 1, 1},
        {"a notch and a half, then a half", 31, {setCurrent(5), wheel(180), wheel(60)}, 3, 3, 3, 1},
        // The scroll bar moves the rows, not the current row.
        {"scroll bar to the top", 31, {controlKey(Key::End), scrollBar(ScrollAction::Top)}, 30, 30, 30, 1},
        {"scroll bar to the bottom", 31, {scrollBar(ScrollAction::Bottom)}, 1, 1, 1, 21},
        {"scroll bar a page down", 31, {scrollBar(ScrollAction::PageDown)}, 1, 1, 1, 11},
        {"scroll bar a line down and up", 31,
         {scrollBar(ScrollAction::LineDown), scrollBar(ScrollAction::LineDown), scrollBar(ScrollAction::LineUp)}, 1,
         1, 1, 2},
        {"scroll bar a page up from the bottom", 31,
         {scrollBar(ScrollAction::Bottom), scrollBar(ScrollAction::PageUp)}, 1, 1, 1, 11},
    };
    return cases;
}

// Plays every case of the table on a fresh scene of type Scene (a GridScene
// of the backend's), then hands the case and the scene to check.
template <typename Scene, typename Play, typename Check>
void replayEveryCase(Play play, Check check)
{
    for (const GridCase& c : gridInputCases()) {
        Scene scene(c.rowCount);
        for (const GridInput& in : c.inputs)
            play(scene, in);
        check(c, scene);
    }
}

} // namespace uitest
