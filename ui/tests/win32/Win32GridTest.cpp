// The string grid on the Win32 backend: the whole table of the grid's input
// cases replayed with real window messages to the form's window, the keys as
// the elements get them, the system's scroll bar control beside the cells,
// what the screen shows of it and of the system's colours, and a paint that
// fails.

#include "../GridInputCases.h"
#include "../KeyRecorder.h"
#include "Win32TestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/StringGrid.h"
#include "ui/tests/TestApplication.h"
#include "ui/tests/win32/Win32TestAccess.h"
#include "ui/win32/Win32Conversions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using uitest::GridInput;
using uitest::ScrollAction;

struct Scene : uitest::GridScene {
    using GridScene::GridScene;

    HWND window() const { return ui::win32::window(form); }
    HWND bar() const { return ui::win32::scrollBar(form); }
};

WPARAM virtualKey(ui::Key key)
{
    switch (key) {
    case ui::Key::Up: return VK_UP;
    case ui::Key::Down: return VK_DOWN;
    case ui::Key::PageUp: return VK_PRIOR;
    case ui::Key::PageDown: return VK_NEXT;
    case ui::Key::Home: return VK_HOME;
    case ui::Key::End: return VK_END;
    case ui::Key::Enter: return VK_RETURN;
    case ui::Key::Space: return VK_SPACE;
    case ui::Key::F2: return VK_F2;
    case ui::Key::Insert: return VK_INSERT;
    case ui::Key::Delete: return VK_DELETE;
    case ui::Key::Plus: return VK_ADD;
    case ui::Key::Minus: return VK_SUBTRACT;
    case ui::Key::Other: break;
    }
    return VK_F24;
}

WPARAM scrollRequest(ScrollAction action)
{
    switch (action) {
    case ScrollAction::Top: return SB_TOP;
    case ScrollAction::Bottom: return SB_BOTTOM;
    case ScrollAction::LineUp: return SB_LINEUP;
    case ScrollAction::LineDown: return SB_LINEDOWN;
    case ScrollAction::PageUp: return SB_PAGEUP;
    case ScrollAction::PageDown: return SB_PAGEDOWN;
    }
    return SB_ENDSCROLL;
}

void pressKey(HWND window, WPARAM key)
{
    SendMessageW(window, WM_KEYDOWN, key, 1);
    SendMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// The input as the window system delivers a user's: to the form's window, in
// its client coordinates (the wheel's in the screen's), with the key flags of
// the buttons and modifiers held.
void play(Scene& scene, const GridInput& in)
{
    using uitest::at;
    HWND window = scene.window();
    const LPARAM point = at(in.point + uitest::GridPlace.topLeft());
    switch (in.kind) {
    case GridInput::Click: uitest::leftClick(window, in.point + uitest::GridPlace.topLeft()); break;
    case GridInput::ShiftClick: {
        const uitest::HeldKey shift(VK_SHIFT);
        uitest::leftClick(window, in.point + uitest::GridPlace.topLeft(), MK_SHIFT);
        break;
    }
    case GridInput::Press: SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point); break;
    case GridInput::Drag: SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, point); break;
    case GridInput::Release: SendMessageW(window, WM_LBUTTONUP, 0, point); break;
    case GridInput::DoubleClick:
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(window, WM_LBUTTONUP, 0, point);
        [[fallthrough]];
    case GridInput::SecondPress:
        // CS_DBLCLKS: the system sends the second press as the double-click.
        SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
        SendMessageW(window, WM_LBUTTONUP, 0, point);
        break;
    case GridInput::Key: pressKey(window, virtualKey(in.key)); break;
    case GridInput::ShiftKey: {
        const uitest::HeldKey shift(VK_SHIFT);
        pressKey(window, virtualKey(in.key));
        break;
    }
    case GridInput::ControlKey: {
        const uitest::HeldKey control(VK_CONTROL);
        pressKey(window, virtualKey(in.key));
        break;
    }
    case GridInput::Wheel: {
        const ui::Point client = in.point + uitest::GridPlace.topLeft();
        POINT screen{client.x, client.y};
        ClientToScreen(window, &screen);
        SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(in.value))),
                     MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        break;
    }
    case GridInput::ScrollBar:
        SendMessageW(window, WM_VSCROLL, scrollRequest(in.action), reinterpret_cast<LPARAM>(scene.bar()));
        break;
    case GridInput::SetCurrent: scene.grid.setCurrentRow(in.value); break;
    }
}

SCROLLINFO scrollInfo(HWND bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &info);
    return info;
}

TEST(Win32Grid, EveryCaseOfTheTable)
{
    uitest::MessageBoxWatcher watcher;
    uitest::replayEveryCase<Scene>(play, [](const uitest::GridCase& c, const Scene& scene) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene.outcome(), uitest::expectedOutcome(c));
        EXPECT_EQ(GetCapture(), nullptr);
        // The control shows the rows' place: its position the top row, its
        // range the last top position plus a page.
        const SCROLLINFO info = scrollInfo(scene.bar());
        EXPECT_EQ(info.nPos, ui::StringGridProbe::model(scene.grid).scrollValue());
        EXPECT_EQ(static_cast<int>(info.nPage), ui::StringGridProbe::model(scene.grid).pageRows());
        EXPECT_EQ(info.nMax - static_cast<int>(info.nPage) + 1, ui::StringGridProbe::model(scene.grid).scrollMaximum());
        EXPECT_EQ(IsWindowVisible(scene.bar()) != FALSE, scene.grid.scrollBarShown());
    });
    EXPECT_TRUE(watcher.seen().empty());
}

// Virtual keys as the layer's, with the modifiers held: the keys that toggle
// or edit rows in other programs' tables reach the element with the focus by
// their own names, from the main keyboard and the keypad; a key the layer
// does not answer reaches no element.
TEST(Win32Grid, KeysAsTheElementsGetThem)
{
    using ui::Key;
    using ui::ShiftState;
    const struct {
        const char* name;
        WPARAM key;
        int held; // a virtual key held down, or 0
        std::optional<Key> expected;
        ShiftState shift = ShiftState::None;
    } cases[] = {
        {"Enter", VK_RETURN, 0, Key::Enter},
        {"Space", VK_SPACE, 0, Key::Space},
        {"F2", VK_F2, 0, Key::F2},
        {"Insert", VK_INSERT, 0, Key::Insert},
        {"Delete", VK_DELETE, 0, Key::Delete},
        {"keypad +", VK_ADD, 0, Key::Plus},
        {"the main keyboard's +", VK_OEM_PLUS, 0, Key::Plus},
        {"keypad -", VK_SUBTRACT, 0, Key::Minus},
        {"the main keyboard's -", VK_OEM_MINUS, 0, Key::Minus},
        {"Shift Enter", VK_RETURN, VK_SHIFT, Key::Enter, ShiftState::Shift},
        {"Control Space", VK_SPACE, VK_CONTROL, Key::Space, ShiftState::Control},
        {"a letter", 'A', 0, std::nullopt},
        {"Escape", VK_ESCAPE, 0, std::nullopt},
        {"F3", VK_F3, 0, std::nullopt},
        {"the keypad's *", VK_MULTIPLY, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application app = uitest::applicationReusingToolkit();
        auto& form = app.createForm<ui::Form>(uitest::GridFormSize, ui::Form::Visibility::Shown);
        auto& recorder = form.add<uitest::KeyRecorder>();
        form.setFocus(recorder);
        {
            std::optional<uitest::HeldKey> held;
            if (c.held)
                held.emplace(c.held);
            pressKey(ui::win32::window(form), c.key);
        }
        uitest::pumpMessages();
        EXPECT_EQ(recorder.presses.size(), c.expected ? 1u : 0u);
        if (!c.expected || recorder.presses.size() != 1)
            continue;
        EXPECT_EQ(recorder.presses[0].key, *c.expected);
        EXPECT_EQ(recorder.presses[0].shift, c.shift);
    }
}

// The system's own control, of its width at the right edge of the grid's
// inner area, shown only while the rows do not all fit.
TEST(Win32Grid, ScrollBarControlBesideTheCells)
{
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    for (const int rowCount : {1, 11, 12, 100000}) {
        SCOPED_TRACE(rowCount);
        Scene scene(rowCount);
        HWND bar = scene.bar();
        ASSERT_NE(bar, nullptr);
        wchar_t className[32] = L"";
        GetClassNameW(bar, className, 32);
        EXPECT_STREQ(className, L"ScrollBar");
        EXPECT_EQ(GetParent(bar), scene.window());
        // No tab stop: the keyboard focus stays with the form.
        const LONG style = GetWindowLongW(bar, GWL_STYLE);
        EXPECT_EQ(style & (WS_CHILD | SBS_VERT | WS_TABSTOP), WS_CHILD | SBS_VERT);
        RECT place;
        GetWindowRect(bar, &place);
        MapWindowPoints(nullptr, scene.window(), reinterpret_cast<POINT*>(&place), 2);
        const ui::Rect inner{uitest::GridPlace.left + 2, uitest::GridPlace.top + 2, uitest::GridInnerSize.width,
                             uitest::GridInnerSize.height};
        EXPECT_EQ(ui::win32::fromRect(place), (ui::Rect{inner.right() + 1 - width, inner.top, width, inner.height}));
        EXPECT_EQ(IsWindowVisible(bar) != FALSE, rowCount > 11);
        scene.grid.hide();
        EXPECT_FALSE(IsWindowVisible(bar));
    }
}

void sendMouse(DWORD flags, POINT screen = {})
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        input.mi.dx = MulDiv(screen.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
        input.mi.dy = MulDiv(screen.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    }
    SendInput(1, &input, sizeof input);
}

// Drags the thumb with the system's mouse input, as a user does, to a share
// of the bar's height (within the bar: far beyond it, the system puts the
// thumb back where the drag began), and waits until the drag is over.
void dragThumb(HWND bar, double share)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetScrollBarInfo(bar, OBJID_CLIENT, &info));
    const POINT thumb{(info.rcScrollBar.left + info.rcScrollBar.right) / 2,
                      info.rcScrollBar.top + (info.xyThumbTop + info.xyThumbBottom) / 2};
    const POINT target{thumb.x, info.rcScrollBar.top
                                    + static_cast<int>((info.rcScrollBar.bottom - info.rcScrollBar.top) * share)};
    ASSERT_EQ(WindowFromPoint(thumb), bar);
    const int before = scrollInfo(bar).nPos;
    // One event at a time, each taken by the system, the pointer and the
    // button where the event puts them, before the next is given. The
    // messages wait: this thread handles them once all are given.
    for (const auto& [flags, point] : {std::pair{MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, thumb},
                                       std::pair{MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, thumb},
                                       std::pair{MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, target},
                                       std::pair{MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, target}}) {
        sendMouse(flags, point);
        const bool down = flags & MOUSEEVENTF_LEFTDOWN;
        const bool up = flags & MOUSEEVENTF_LEFTUP;
        const auto taken = [&] {
            POINT pointer{};
            return GetCursorPos(&pointer) && pointer.x == point.x && pointer.y == point.y
                && (!(down || up) || ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) == down);
        };
        ASSERT_TRUE(uitest::waitUntil(taken)) << "the system did not take the mouse event " << flags;
    }
    // The control tracks the drag in a loop of its own, inside the press's
    // message: the drag is over once the control has let the mouse go, the
    // thumb elsewhere.
    ASSERT_TRUE(uitest::pumpUntil([&] { return scrollInfo(bar).nPos != before && GetCapture() == nullptr; }))
        << "the drag did not move the thumb";
    uitest::pumpMessages();
}

// A drag of the thumb: the rows follow the thumb's place, past the 65535 rows
// that the message itself could carry, and the keyboard focus stays with the
// form.
TEST(Win32Grid, ThumbDraggedWithTheMouse)
{
    Scene scene(100000);
    HWND bar = scene.bar();
    uitest::pumpMessages();
    dragThumb(bar, 0.7);
    const int middle = scene.grid.topRow();
    EXPECT_GT(middle, 65536);
    EXPECT_LT(middle, 99990);
    EXPECT_EQ(scrollInfo(bar).nPos, ui::StringGridProbe::model(scene.grid).scrollValue());

    dragThumb(bar, 0.99);
    EXPECT_EQ(scene.grid.topRow(), 100000 - ui::StringGridProbe::model(scene.grid).pageRows());
    EXPECT_EQ(scrollInfo(bar).nPos, ui::StringGridProbe::model(scene.grid).scrollValue());
    EXPECT_EQ(scene.grid.currentRow(), 1);
    EXPECT_EQ(GetFocus(), scene.window());
}

// What the screen shows of a window once it has painted what it had to: the
// messages handled until it waits for no paint. The last look for a message
// that finds none puts what the windows painted on the screen (Wine flushes
// its window surfaces there), so the capture that follows sees it.
uitest::Pixels settledPixels(HWND window)
{
    EXPECT_TRUE(uitest::pumpUntil([&] { return !GetUpdateRect(window, nullptr, FALSE); }))
        << "the window kept waiting for a paint";
    return uitest::screenPixels(window);
}

// What the screen shows of the scroll bar after the rows moved is what the
// bar draws when told to draw itself anew: its thumb where the rows are.
TEST(Win32Grid, ThumbFollowsTheRows)
{
    using uitest::key;
    Scene scene(31);
    const uitest::Pixels before = settledPixels(scene.bar());
    const struct {
        const char* name;
        GridInput input;
    } steps[] = {
        {"wheel", uitest::wheel(-12 * ui::WheelNotch)},
        {"page down", key(ui::Key::PageDown)},
        {"down", key(ui::Key::Down)},
        {"control end", uitest::controlKey(ui::Key::End)},
        {"page up", key(ui::Key::PageUp)},
        {"wheel back", uitest::wheel(12 * ui::WheelNotch)},
        {"control home", uitest::controlKey(ui::Key::Home)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int top = scene.grid.topRow();
        play(scene, step.input);
        ASSERT_NE(scene.grid.topRow(), top);
        const uitest::Pixels shown = settledPixels(scene.bar());
        RedrawWindow(scene.bar(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        EXPECT_TRUE(shown == settledPixels(scene.bar()));
        if (scene.grid.topRow() != 1) {
            EXPECT_FALSE(shown == before);
        }
    }
}

// The colour in an area that lies farthest from its background: the colour
// the text there is written in, wherever the font smooths its edges.
ui::Colour textColourIn(const uitest::Pixels& pixels, const ui::Rect& area, ui::Colour background)
{
    const auto distance = [&](ui::Colour c) {
        return std::abs(c.red - background.red) + std::abs(c.green - background.green)
             + std::abs(c.blue - background.blue);
    };
    ui::Colour farthest = background;
    for (int y = area.top; y <= area.bottom(); ++y) {
        for (int x = area.left; x <= area.right(); ++x) {
            if (distance(pixels.at(x, y)) > distance(farthest))
                farthest = pixels.at(x, y);
        }
    }
    return farthest;
}

// What Windows itself draws in the system's colours: a sunken edge, a push
// button's face, and a list box's selected and plain items.
struct WindowsOwnDrawing {
    ui::Colour outerTop, outerLeft, innerTop, innerLeft, outerBottom, outerRight, innerBottom, innerRight;
    ui::Colour buttonFace;
    ui::Colour selectedBackground, selectedText, plainText;
};

WindowsOwnDrawing windowsOwnDrawing()
{
    WindowsOwnDrawing drawn{};
    {
        uitest::Canvas canvas(40, 40, {1, 2, 3});
        RECT area{0, 0, 40, 40};
        DrawEdge(canvas.dc(), &area, EDGE_SUNKEN, BF_RECT);
        const uitest::Pixels edge = canvas.pixels();
        drawn.outerTop = edge.at(20, 0);
        drawn.outerLeft = edge.at(0, 20);
        drawn.innerTop = edge.at(20, 1);
        drawn.innerLeft = edge.at(1, 20);
        drawn.outerBottom = edge.at(20, 39);
        drawn.outerRight = edge.at(39, 20);
        drawn.innerBottom = edge.at(20, 38);
        drawn.innerRight = edge.at(38, 20);
    }
    {
        uitest::Canvas canvas(40, 40, {1, 2, 3});
        RECT area{0, 0, 40, 40};
        DrawFrameControl(canvas.dc(), &area, DFC_BUTTON, DFCS_BUTTONPUSH);
        drawn.buttonFace = canvas.pixels().at(20, 20);
    }
    // Shown without taking the activation, so that no focus frame is drawn
    // over its items.
    HWND list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"LISTBOX", L"",
                                WS_POPUP | LBS_NOINTEGRALHEIGHT, 20, 20, 200, 80, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(list, nullptr);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Selected row"));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Plain row"));
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ShowWindow(list, SW_SHOWNOACTIVATE);
    const uitest::Pixels shown = settledPixels(list);
    RECT selected{};
    RECT plain{};
    SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&selected));
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&plain));
    drawn.selectedBackground = shown.at(selected.right - 3, (selected.top + selected.bottom) / 2);
    drawn.selectedText = textColourIn(shown, ui::win32::fromRect(selected), drawn.selectedBackground);
    const ui::Colour plainBackground = shown.at(plain.right - 3, (plain.top + plain.bottom) / 2);
    drawn.plainText = textColourIn(shown, ui::win32::fromRect(plain), plainBackground);
    DestroyWindow(list);
    return drawn;
}

// The table and the form in the system's colours, as Windows itself draws
// the same things: the table's border is Windows' sunken edge, the form's face
// a push button's, the current row and its text a list box's selected item,
// the other rows' text a list box's plain items'.
TEST(Win32Grid, TheSystemsColoursWhereWindowsUsesThem)
{
    const WindowsOwnDrawing windows = windowsOwnDrawing();
    // The parts of the edge differ from one another, so that a part in
    // another's colour would show.
    const std::vector<ui::Colour> parts{windows.outerTop, windows.innerTop, windows.outerBottom, windows.innerBottom};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            ASSERT_NE(parts[i], parts[j]) << i << " " << j;
    }
    ASSERT_NE(windows.selectedText, windows.plainText);

    Scene scene(5);
    scene.grid.setCurrentRow(2);
    const uitest::Pixels shown = settledPixels(scene.window());
    const ui::Rect grid = uitest::GridPlace;
    const int middleX = grid.left + grid.width / 2;
    const int middleY = grid.top + grid.height / 2;
    EXPECT_EQ(shown.at(middleX, grid.top), windows.outerTop);
    EXPECT_EQ(shown.at(grid.left, middleY), windows.outerLeft);
    EXPECT_EQ(shown.at(middleX, grid.top + 1), windows.innerTop);
    EXPECT_EQ(shown.at(grid.left + 1, middleY), windows.innerLeft);
    EXPECT_EQ(shown.at(middleX, grid.bottom()), windows.outerBottom);
    EXPECT_EQ(shown.at(grid.right(), middleY), windows.outerRight);
    EXPECT_EQ(shown.at(middleX, grid.bottom() - 1), windows.innerBottom);
    EXPECT_EQ(shown.at(grid.right() - 1, middleY), windows.innerRight);
    EXPECT_EQ(shown.at(2, 2), windows.buttonFace);

    // Column 1 of row 2, the current row, and of row 3.
    const auto cellOnScreen = [&](int row) {
        const ui::Point corner = uitest::gridRowPoint(row) + grid.topLeft();
        return ui::Rect{corner.x - 5, corner.y - 7, uitest::GridColumnWidths[1], uitest::GridRowHeight};
    };
    const ui::Rect current = cellOnScreen(2);
    const ui::Colour highlight = shown.at(current.right() - 2, current.top + 7);
    EXPECT_EQ(highlight, windows.selectedBackground);
    EXPECT_EQ(textColourIn(shown, current, highlight), windows.selectedText);
    const ui::Rect plain = cellOnScreen(3);
    EXPECT_EQ(textColourIn(shown, plain, shown.at(plain.right() - 2, plain.top + 7)), windows.plainText);
}

// A cell provider that fails while the grid paints: one error box, after the
// paint, and the program goes on; the paint does not come back for ever.
TEST(Win32Grid, AProviderThatFailsWhilePainting)
{
    Scene scene(5);
    scene.app.setTitle("Tamsel Manager");
    uitest::pumpMessages();
    int calls = 0;
    scene.grid.setCellProvider([&](int, int) -> std::string {
        if (calls++ == 0)
            throw std::runtime_error("Read beyond end of file");
        return "text";
    });
    uitest::MessageBoxWatcher watcher;
    UpdateWindow(scene.window());
    // The box comes after the paint, and the watcher answers it once seen.
    ASSERT_TRUE(uitest::pumpUntil([&] { return !watcher.seen().empty(); })) << "no error box came";
    uitest::pumpMessages();
    const std::vector<uitest::SeenBox> seen = watcher.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Read beyond end of file.");
    EXPECT_EQ(seen[0].caption, L"Tamsel Manager");
    EXPECT_EQ(seen[0].owner, scene.window());
    EXPECT_TRUE(seen[0].errorIcon);
    RECT pending;
    EXPECT_FALSE(GetUpdateRect(scene.window(), &pending, FALSE));
    // Painted again, the grid asks the provider again.
    const int asked = calls;
    scene.grid.refresh();
    UpdateWindow(scene.window());
    uitest::pumpMessages();
    EXPECT_GT(calls, asked);
    EXPECT_EQ(watcher.seen().size(), 1u);
}

} // namespace
