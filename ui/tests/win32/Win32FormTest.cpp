// The Win32 backend's forms and application: their windows, who owns them and
// how they are named and placed, the modal loop, the end of the program, the
// tasks posted to the event loop, the window procedure's guard and the message
// box, driven by real window messages to the real windows.

#include "Win32TestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/MessageDialog.h"
#include "ui/Picture.h"
#include "ui/tests/TestApplication.h"
#include "ui/tests/win32/Win32TestAccess.h"
#include "ui/win32/Win32WindowClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using uitest::MessageBoxWatcher;
using uitest::windowRect;
using uitest::windowText;

class CountingForm : public ui::Form {
public:
    explicit CountingForm(ui::Application& app, ui::Size size = {394, 318},
                          Visibility atCreation = Visibility::Hidden)
        : Form(app, size, atCreation)
    {
        activated().add([this](Form&) { ++activations; });
    }
    int activations = 0;
};

// A form with one picture over its top-left corner, which runs the click
// handler it is given.
class ClickForm : public CountingForm {
public:
    explicit ClickForm(ui::Application& app)
        : CountingForm(app)
    {
        picture = &add<ui::Picture>();
        picture->setGeometry({0, 0, 100, 100});
    }
    ui::Picture* picture = nullptr;
};

void postClick(HWND window, ui::Point point)
{
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, uitest::at(point));
    PostMessageW(window, WM_LBUTTONUP, 0, uitest::at(point));
}

TEST(Win32Form, BorderlessPopupOwnedByTheApplicationWindow)
{
    ui::Application app("Tamsel2");
    app.setTitle("Tamsel Manager");
    auto& form = app.createForm<CountingForm>(ui::Size{377, 234});
    form.show();
    HWND window = ui::win32::window(form);

    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU | WS_DLGFRAME));
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_CLIENTEDGE));
    // The second press of a double-click comes as such.
    EXPECT_TRUE(GetClassLongW(window, GCL_STYLE) & CS_DBLCLKS);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(ui::Rect(0, 0, client.right, client.bottom).size(), (ui::Size{377, 234}));
    EXPECT_EQ(windowRect(window).size(), (ui::Size{377, 234}));
    EXPECT_EQ(GetWindow(window, GW_CHILD), nullptr);

    // The task bar's button is the application window's: unowned, shown,
    // without area; the form, owned by it, gets none.
    HWND application = ui::win32::applicationWindow();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(GetWindow(window, GW_OWNER), application);
    EXPECT_EQ(GetWindow(application, GW_OWNER), nullptr);
    EXPECT_TRUE(IsWindowVisible(application));
    EXPECT_FALSE(GetWindowLongW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(windowRect(application).isEmpty());
}

// The task bar's button, the application window's, goes by the application
// title, and so does a form without caption; a form with one goes by it, so
// that a reader announces it and a tool finds it by it. A title set while
// forms are shown renames those without.
TEST(Win32Form, AFormGoesByItsCaptionTheTaskBarsButtonByTheApplicationTitle)
{
    ui::Application app("Tamsel2");
    auto& first = app.createForm<CountingForm>();
    first.setCaption("Zarn Pod Manager");
    auto& second = app.createForm<CountingForm>(ui::Size{377, 234});
    HWND application = ui::win32::applicationWindow();

    first.show();
    EXPECT_EQ(windowText(ui::win32::window(first)), L"Zarn Pod Manager");
    EXPECT_EQ(windowText(application), L"Tamsel2");
    app.setTitle("Tamsel Manager \x80\xE9"); // bytes of the layer's character set
    second.show();
    EXPECT_EQ(windowText(ui::win32::window(first)), L"Zarn Pod Manager");
    for (HWND window : {ui::win32::window(second), application})
        EXPECT_EQ(windowText(window), L"Tamsel Manager \u20AC\u00E9");
}

TEST(Win32Form, CentredOnTheScreenAtFirstShowingThenKeepsItsPlace)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const struct {
        const char* name;
        ui::Size size;
    } cases[] = {
        {"main window", {394, 318}},
        {"information window", {377, 234}},
        {"odd size", {101, 77}},
        {"wider than the screen", {5001, 50}},
        {"taller than the screen", {50, 5001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application app = uitest::applicationReusingToolkit();
        auto& form = app.createForm<CountingForm>(c.size);
        form.show();
        const ui::Point expected{std::max(0, (screenWidth - c.size.width) / 2),
                                 std::max(0, (screenHeight - c.size.height) / 2)};
        EXPECT_EQ(windowRect(ui::win32::window(form)).topLeft(), expected);
        form.hide();
        form.move({10, 20});
        form.show();
        EXPECT_EQ(windowRect(ui::win32::window(form)).topLeft(), (ui::Point{10, 20}));
    }
}

// Only the program moves or sizes its windows: whatever else asks (as Wine's
// X11 driver does when an X window manager has moved the window) leaves the
// window where the program put it, as large as it made it, once the window
// has handled what it posted itself. Minimised and restored, it comes back to
// its place.
TEST(Win32Form, OnlyTheProgramMovesOrSizesItsWindow)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<CountingForm>();
    form.show();
    form.move({40, 50});
    HWND window = ui::win32::window(form);
    const ui::Rect placed{40, 50, 394, 318};
    ASSERT_EQ(windowRect(window), placed);

    const struct {
        const char* name;
        int x, y, width, height;
        UINT flags;
    } asked[] = {
        {"moved", 100, 120, 0, 0, SWP_NOSIZE},
        {"sized", 0, 0, 500, 400, SWP_NOMOVE},
        {"moved and sized", 7, 9, 200, 100, 0},
        {"moved, asking for no redraw", 300, 20, 0, 0, SWP_NOSIZE | SWP_NOREDRAW},
    };
    for (const auto& a : asked) {
        SCOPED_TRACE(a.name);
        SetWindowPos(window, nullptr, a.x, a.y, a.width, a.height, a.flags | SWP_NOZORDER | SWP_NOACTIVATE);
        uitest::pumpMessages();
        EXPECT_EQ(windowRect(window), placed);
    }
    MoveWindow(window, 0, 0, 10, 10, TRUE);
    uitest::pumpMessages();
    EXPECT_EQ(windowRect(window), placed);

    ShowWindow(window, SW_MINIMIZE);
    uitest::pumpMessages();
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_RESTORE);
    uitest::pumpMessages();
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(windowRect(window), placed);

    // The program's own move still goes where it says.
    form.move({60, 70});
    EXPECT_EQ(windowRect(window), (ui::Rect{60, 70, 394, 318}));
}

// Moved to a screen of another density, a form takes the system's suggested
// place and the size the new scale gives it (the size it answers when the
// system asks first), and the pointer's device pixels come back to the
// design's: at 192 dots to the inch the picture's last logical pixel, 99,
// covers device pixels 198 and 199, and 200 is past it.
TEST(Win32Form, DensityChangeTakesTheSuggestedPlaceTheScaledSizeAndScalesInput)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<ClickForm>();
    std::vector<ui::Point> moves;
    form.picture->mouseMoved().add([&](ui::Picture&, ui::ShiftState, ui::Point at) { moves.push_back(at); });
    form.show();
    HWND window = ui::win32::window(form);

    SIZE asked{};
    EXPECT_TRUE(SendMessageW(window, WM_GETDPISCALEDSIZE, 192, reinterpret_cast<LPARAM>(&asked)));
    EXPECT_EQ((ui::Size{asked.cx, asked.cy}), (ui::Size{788, 636}));

    const struct {
        int dpi;
        RECT suggested;
        ui::Rect placed;
        std::vector<std::pair<ui::Point, std::optional<ui::Point>>> moves; // device, logical
    } cases[] = {
        {192, {30, 40, 530, 540}, {30, 40, 788, 636}, {{{199, 199}, ui::Point{99, 99}}, {{200, 150}, std::nullopt}}},
        {144, {5, 6, 7, 8}, {5, 6, 591, 477}, {{{149, 0}, ui::Point{99, 0}}, {{150, 0}, std::nullopt}}},
        {96, {0, 0, 394, 318}, {0, 0, 394, 318}, {{{99, 99}, ui::Point{99, 99}}, {{100, 99}, std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&c.suggested));
        EXPECT_EQ(windowRect(window), c.placed);
        for (const auto& [device, logical] : c.moves) {
            moves.clear();
            SendMessageW(window, WM_MOUSEMOVE, 0, uitest::at(device));
            EXPECT_EQ(moves, logical ? std::vector<ui::Point>{*logical} : std::vector<ui::Point>{}) << device;
        }
    }
}

// The window system's own activation and focus messages, a switch to another
// window and back, and dismissed message boxes are no activation.
TEST(Win32Activation, NeverByTheWindowSystemNorByADismissedBox)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    HWND window = ui::win32::window(form);

    SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageW(window, WM_SETFOCUS, 0, 0);
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(ui::win32::applicationWindow(), WM_SETFOCUS, 0, 0);
    HWND other = CreateWindowExW(0, L"Static", L"another program", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    uitest::pumpMessages();
    SetForegroundWindow(window);
    SetActiveWindow(window);
    uitest::pumpMessages();
    DestroyWindow(other);
    {
        MessageBoxWatcher watcher;
        ui::MessageDialog::showModal(ui::MessageDialog::Kind::Information, "Information", "text");
        ui::Application::dispatch([] { throw std::runtime_error("Disk full"); });
        EXPECT_EQ(watcher.seen().size(), 2u);
    }
    uitest::pumpMessages();
    EXPECT_EQ(form.activations, 1);
    EXPECT_EQ(app.activeForm(), &form);
}

// As the program's information window does: a click on the modal form shows
// the main form again and closes the modal one. While the modal loop runs,
// the program's other windows take no input.
TEST(Win32Modal, TheOtherWindowsAreDisabledWhileItRuns)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    auto& modal = app.createForm<ClickForm>();
    std::vector<HWND> enabledInside;
    modal.picture->clicked().add([&](ui::Picture&, ui::Point) {
        enabledInside = uitest::enabledWindows(GetCurrentThreadId(), ui::win32::window(modal));
        main.show();
        modal.close();
    });
    // Posted now, handled by the modal loop.
    postClick(ui::win32::window(modal), {50, 50});
    modal.showModal();
    EXPECT_TRUE(enabledInside.empty());
    EXPECT_EQ(modal.activations, 1);
    EXPECT_EQ(main.activations, 2);
    EXPECT_FALSE(IsWindowVisible(ui::win32::window(modal)));
    EXPECT_TRUE(IsWindowEnabled(ui::win32::window(main)));
    EXPECT_TRUE(IsWindowEnabled(ui::win32::applicationWindow()));
    EXPECT_EQ(app.activeForm(), &main);
}

// The close command of the application window, the task bar's button:
// it closes the main form, which ends the loop; a modal loop that runs then
// ends as cancelled.
TEST(Win32Lifecycle, CloseOfTheApplicationWindowEndsTheLoopAndAModalOne)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    auto& modal = app.createForm<ClickForm>();
    modal.activated().add([](ui::Form&) { PostMessageW(ui::win32::applicationWindow(), WM_CLOSE, 0, 0); });
    modal.showModal();
    EXPECT_TRUE(app.terminated());
    EXPECT_TRUE(main.isHidden());
    EXPECT_TRUE(modal.isHidden());
    EXPECT_FALSE(IsWindowVisible(ui::win32::window(main)));
    EXPECT_EQ(app.run(), 0);
}

TEST(Win32Lifecycle, WindowSystemsCloseOfTheMainFormEndsTheLoop)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    PostMessageW(ui::win32::window(main), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(main.isHidden());
}

// Posted tasks run from the event loop in order, after what it is handling,
// also from a modal loop that a handler runs.
TEST(Win32Lifecycle, PostedTasksRunFromTheLoopInOrder)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& main = app.createForm<ClickForm>();
    main.show();
    auto& modal = app.createForm<CountingForm>();
    std::vector<std::string> ran;
    main.picture->clicked().add([&](ui::Picture&, ui::Point) {
        app.post([&] {
            ran.push_back("inside the modal loop");
            modal.close();
            app.post([&] { app.terminate(); });
        });
        ran.push_back("handler");
        modal.showModal();
        ran.push_back("modal loop ended");
    });
    app.post([&] { ran.push_back("first"); });
    app.post([&] { postClick(ui::win32::window(main), {10, 10}); });
    app.post([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty());
    app.run();
    const std::vector<std::string> expected = {"first", "second", "handler", "inside the modal loop",
                                               "modal loop ended"};
    EXPECT_EQ(ran, expected);
}

// Whatever a handler throws, reached by a real click, comes out of the one
// dispatch point as the error box, owned by the form, and the program goes on.
TEST(Win32Dispatch, ErrorOfAClickHandlerShowsTheErrorBox)
{
    ui::Application app = uitest::applicationReusingToolkit();
    app.setTitle("Tamsel Manager");
    auto& form = app.createForm<ClickForm>();
    form.show();
    int clicks = 0;
    form.picture->clicked().add([&](ui::Picture&, ui::Point) {
        ++clicks;
        throw std::runtime_error("I/O error 32");
    });
    MessageBoxWatcher watcher;
    uitest::leftClick(ui::win32::window(form), {10, 10});
    EXPECT_EQ(GetCapture(), nullptr);
    uitest::leftClick(ui::win32::window(form), {10, 10});
    EXPECT_EQ(clicks, 2);
    const std::vector<uitest::SeenBox> seen = watcher.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, L"Tamsel Manager");
    EXPECT_EQ(seen[0].text, L"I/O error 32.");
    EXPECT_EQ(seen[0].owner, ui::win32::window(form));
    EXPECT_TRUE(seen[0].errorIcon);
}

// A window class of the backend's whose handler fails on a message.
class FailingWindow {
public:
    static constexpr UINT Fail = WM_APP + 7;

    FailingWindow()
    {
        static const wchar_t* name =
            ui::win32::registerWindowClass(L"TamselFailingTest", ui::win32::windowProcedure<FailingWindow>, 0);
        CreateWindowExW(0, name, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, ui::win32::moduleInstance(), this);
    }
    ~FailingWindow() { DestroyWindow(m_window); }

    HWND handle() const { return m_window; }
    void attach(HWND window) { m_window = window; }
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == Fail && wParam == 1)
            throw std::runtime_error("Access denied");
        if (message == Fail && wParam == 2)
            throw 42;
        return DefWindowProcW(m_window, message, wParam, lParam);
    }

private:
    HWND m_window = nullptr;
};

// Nothing thrown while a window procedure handles a message crosses the
// message loop: the message counts as not handled, the error box comes, and
// the window and the program go on.
TEST(Win32Dispatch, TheWindowProcedureLetsNothingEscape)
{
    ui::Application app = uitest::applicationReusingToolkit();
    app.setTitle("Tamsel Manager");
    FailingWindow window;
    MessageBoxWatcher watcher;
    EXPECT_EQ(SendMessageW(window.handle(), FailingWindow::Fail, 1, 0), 0);
    PostMessageW(window.handle(), FailingWindow::Fail, 2, 0);
    uitest::pumpMessages();
    EXPECT_TRUE(IsWindow(window.handle()));
    const std::vector<uitest::SeenBox> seen = watcher.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, L"Access denied.");
    EXPECT_EQ(seen[1].text, L"Unknown exception.");
    EXPECT_EQ(seen[1].caption, L"Tamsel Manager");
}

TEST(Win32MessageDialog, CaptionTextIconOwnerAndDismissal)
{
    const struct {
        const char* name;
        ui::MessageDialog::Kind kind;
        MessageBoxWatcher::Dismissal dismissal;
    } cases[] = {
        {"information, Enter", ui::MessageDialog::Kind::Information, MessageBoxWatcher::Dismissal::Enter},
        {"information, Esc", ui::MessageDialog::Kind::Information, MessageBoxWatcher::Dismissal::Escape},
        {"error, Enter", ui::MessageDialog::Kind::Error, MessageBoxWatcher::Dismissal::Enter},
        {"error, closed", ui::MessageDialog::Kind::Error, MessageBoxWatcher::Dismissal::Close},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application app = uitest::applicationReusingToolkit();
        auto& back = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
        auto& front = app.createForm<CountingForm>(ui::Size{377, 234}, ui::Form::Visibility::Shown);
        MessageBoxWatcher watcher(c.dismissal);
        // Windows-1252 bytes, those the code page gives letters of their own
        // above 0x7F among them.
        ui::MessageDialog::showModal(c.kind, "Information", "Pod.ini not found \x80 \x8A \xE9 \x9F.");
        const std::vector<uitest::SeenBox> seen = watcher.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, L"Information");
        EXPECT_EQ(seen[0].text, L"Pod.ini not found \u20AC \u0160 \u00E9 \u0178.");
        // Owned by the active form; the other windows take no input meanwhile.
        EXPECT_EQ(seen[0].owner, ui::win32::window(front));
        EXPECT_TRUE(seen[0].othersEnabled.empty());
        EXPECT_EQ(seen[0].errorIcon, c.kind == ui::MessageDialog::Kind::Error);
        EXPECT_EQ(seen[0].informationIcon, c.kind == ui::MessageDialog::Kind::Information);
        EXPECT_TRUE(IsWindowEnabled(ui::win32::window(back)));
        EXPECT_TRUE(IsWindowEnabled(ui::win32::window(front)));
        EXPECT_EQ(back.activations + front.activations, 2);
    }
}

TEST(Win32MessageDialog, WithoutAnyFormOrApplication)
{
    MessageBoxWatcher watcher;
    ui::Application::dispatch([] { throw std::runtime_error("Disk full"); });
    const std::vector<uitest::SeenBox> seen = watcher.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Disk full.");
    EXPECT_EQ(seen[0].owner, nullptr);
    // The program's own name, as the system gives it.
    EXPECT_EQ(seen[0].caption, L"Win32FormTest");
}

} // namespace
