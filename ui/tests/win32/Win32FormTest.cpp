// The Win32 backend's forms: their windows, the moments of activation, the
// modal loop, the end of the program, the dispatch point and the message
// dialog, driven by real window messages to the real windows.

#include "PeriodRuleCases.h"
#include "Win32TestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/MessageDialog.h"
#include "ui/Picture.h"
#include "ui/win32/Win32Access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using uitest::MessageBoxWatcher;

class CountingForm : public ui::Form {
public:
    explicit CountingForm(ui::Size size = {394, 318}, Visibility atCreation = Visibility::Hidden)
        : Form(size, atCreation)
    {
        setOnActivate([this](Form&) { ++activations; });
    }
    int activations = 0;
};

// A form with one picture over all of it, which runs the given click handler.
class ClickForm : public CountingForm {
public:
    ClickForm()
    {
        picture = &add<ui::Picture>();
        picture->setGeometry({0, 0, 100, 100});
    }
    ui::Picture* picture = nullptr;
};

ui::Rect windowRect(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return ui::win32::fromRect(rect);
}

TEST(Win32Form, BorderlessPopupOwnedByTheApplicationWindow)
{
    ui::Application app("Tamsel2");
    app.setTitle("Tamsel Manager");
    auto& form = app.createForm<CountingForm>(ui::Size{377, 234});
    form.setCaption("Zarn Pod Manager");
    form.show();
    HWND window = ui::win32::window(form);

    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU | WS_DLGFRAME));
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 377);
    EXPECT_EQ(client.bottom, 234);
    EXPECT_EQ(windowRect(window).size(), (ui::Size{377, 234}));

    // The task bar's button is the application window's: unowned, shown, named
    // after the title, without area; the form, owned by it, gets none.
    HWND application = ui::win32::applicationWindow();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(GetWindow(window, GW_OWNER), application);
    EXPECT_EQ(GetWindow(application, GW_OWNER), nullptr);
    EXPECT_TRUE(IsWindowVisible(application));
    EXPECT_FALSE(GetWindowLongW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(windowRect(application).isEmpty());
    wchar_t text[64] = L"";
    GetWindowTextW(application, text, 64);
    EXPECT_STREQ(text, L"Tamsel Manager");
    GetWindowTextW(window, text, 64);
    EXPECT_STREQ(text, L"Zarn Pod Manager");
}

TEST(Win32Form, WithoutCaptionNamedAfterTheTitle)
{
    ui::Application app;
    app.setTitle("Tamsel Manager");
    auto& form = app.createForm<CountingForm>();
    form.show();
    wchar_t text[64] = L"";
    GetWindowTextW(ui::win32::window(form), text, 64);
    EXPECT_STREQ(text, L"Tamsel Manager");
}

TEST(Win32Form, CentredAtFirstShowingThenKeepsItsPlace)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const struct {
        const char* name;
        ui::Size size;
    } cases[] = {
        {"main window", {394, 318}},  {"information window", {377, 234}}, {"odd size", {101, 77}},
        {"wider than the screen", {5001, 50}}, {"taller than the screen", {50, 5001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application app;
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

TEST(Win32Activation, ShownAtCreationIsActivatedInsideIt)
{
    ui::Application app;
    auto& shown = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    EXPECT_EQ(shown.activations, 1);
    auto& hidden = app.createForm<CountingForm>();
    EXPECT_EQ(hidden.activations, 0);
    EXPECT_EQ(app.activeForm(), &shown);
    EXPECT_TRUE(IsWindowVisible(ui::win32::window(shown)));
}

TEST(Win32Activation, ShowingAfterAnotherFormActivatesShowingAgainDoesNot)
{
    ui::Application app;
    auto& first = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    auto& second = app.createForm<CountingForm>();
    second.show();
    EXPECT_EQ(second.activations, 1);
    second.show();
    EXPECT_EQ(second.activations, 1);
    first.show();
    EXPECT_EQ(first.activations, 2);
}

TEST(Win32Activation, HidingTheActiveFormActivatesThePreviousShownOne)
{
    ui::Application app;
    auto& first = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    auto& second = app.createForm<CountingForm>();
    second.show();
    second.hide();
    EXPECT_EQ(first.activations, 2);
    EXPECT_EQ(app.activeForm(), &first);
}

// The window system's own activation and focus messages, a switch to another
// window and back, and dismissed message boxes are no activation.
TEST(Win32Activation, NotByTheWindowSystemNorByADismissedBox)
{
    ui::Application app;
    auto& form = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    HWND window = ui::win32::window(form);

    SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageW(window, WM_SETFOCUS, 0, 0);
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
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
// the main form again, which activates it, and closes the modal one.
TEST(Win32Activation, ReturnFromAModalFormActivatesTheMainForm)
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    auto& modal = app.createForm<ClickForm>();
    modal.picture->setOnClick([&](ui::Picture&) {
        main.show();
        modal.close();
    });
    main.hide();
    // Posted now, handled by the modal loop.
    PostMessageW(ui::win32::window(modal), WM_LBUTTONDOWN, MK_LBUTTON, uitest::at({50, 50}));
    PostMessageW(ui::win32::window(modal), WM_LBUTTONUP, 0, uitest::at({50, 50}));
    modal.showModal();
    EXPECT_EQ(modal.activations, 1);
    EXPECT_EQ(main.activations, 2);
    EXPECT_TRUE(modal.isHidden());
    EXPECT_FALSE(IsWindowVisible(ui::win32::window(modal)));
    EXPECT_TRUE(IsWindowEnabled(ui::win32::window(main)));
    EXPECT_EQ(app.activeForm(), &main);
}

TEST(Win32Activation, ModalFormDisablesTheOtherWindowsWhileItRuns)
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    auto& modal = app.createForm<ClickForm>();
    bool mainEnabledInside = true;
    modal.picture->setOnClick([&](ui::Picture&) {
        mainEnabledInside = IsWindowEnabled(ui::win32::window(main));
        modal.close();
    });
    PostMessageW(ui::win32::window(modal), WM_LBUTTONDOWN, MK_LBUTTON, uitest::at({50, 50}));
    PostMessageW(ui::win32::window(modal), WM_LBUTTONUP, 0, uitest::at({50, 50}));
    modal.showModal();
    EXPECT_FALSE(mainEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(ui::win32::window(main)));
}

TEST(Win32Lifecycle, TerminationBeforeTheLoopMakesRunReturnAtOnce)
{
    ui::Application app;
    app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    app.terminate();
    EXPECT_EQ(app.run(), 0);
}

// The task bar's Close reaches the application window: it closes the main
// form, which ends the loop; a modal loop that runs then ends as cancelled.
TEST(Win32Lifecycle, CloseOfTheApplicationWindowEndsTheLoopAndAModalOne)
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    auto& modal = app.createForm<ClickForm>();
    modal.setOnActivate([](ui::Form&) { PostMessageW(ui::win32::applicationWindow(), WM_CLOSE, 0, 0); });
    modal.showModal();
    EXPECT_TRUE(app.terminated());
    EXPECT_TRUE(main.isHidden());
    EXPECT_TRUE(modal.isHidden());
    EXPECT_EQ(app.run(), 0);
}

TEST(Win32Lifecycle, WindowSystemCloseOfTheMainFormEndsTheLoop)
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    PostMessageW(ui::win32::window(main), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(main.isHidden());
}

// Whatever a handler throws, reached by a real click, comes out of the one
// dispatch point as the error box, owned by the form, and the program goes on.
TEST(Win32Dispatch, ErrorOfAClickHandlerShowsTheErrorBox)
{
    for (const uitest::PeriodRuleCase& c : uitest::PeriodRuleCases) {
        SCOPED_TRACE(c.name);
        ui::Application app;
        app.setTitle("Tamsel Manager");
        auto& form = app.createForm<ClickForm>();
        form.show();
        int clicks = 0;
        form.picture->setOnClick([&](ui::Picture&) {
            ++clicks;
            throw std::runtime_error(std::string(c.message));
        });
        MessageBoxWatcher watcher;
        uitest::leftClick(ui::win32::window(form), {10, 10});
        uitest::leftClick(ui::win32::window(form), {10, 10});
        EXPECT_EQ(clicks, 2);
        EXPECT_EQ(GetCapture(), nullptr);
        const std::vector<uitest::SeenBox> seen = watcher.seen();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].caption, L"Tamsel Manager");
        EXPECT_EQ(seen[0].text, uitest::wide(c.shown));
        EXPECT_EQ(seen[0].owner, ui::win32::window(form));
        EXPECT_TRUE(seen[0].errorIcon);
    }
}

TEST(Win32Dispatch, AnythingElseThrownIsAnUnknownException)
{
    ui::Application app;
    app.setTitle("Tamsel Manager");
    auto& form = app.createForm<ClickForm>();
    form.show();
    form.picture->setOnClick([](ui::Picture&) { throw 42; });
    MessageBoxWatcher watcher;
    uitest::leftClick(ui::win32::window(form), {10, 10});
    const std::vector<uitest::SeenBox> seen = watcher.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Unknown exception.");
}

// An activation handler that fails inside the creation of a form: the box
// comes, the creation and the program go on.
TEST(Win32Dispatch, ErrorOfAnActivationHandlerInsideCreation)
{
    class FailingForm : public ui::Form {
    public:
        FailingForm() : Form({200, 100}, Visibility::Shown)
        {
            setOnActivate([](Form&) { throw std::runtime_error("I/O error 32"); });
        }
    };
    ui::Application app;
    app.setTitle("Tamsel Manager");
    MessageBoxWatcher watcher;
    auto& form = app.createForm<FailingForm>();
    EXPECT_TRUE(form.isVisible());
    const std::vector<uitest::SeenBox> seen = watcher.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"I/O error 32.");
    EXPECT_EQ(seen[0].caption, L"Tamsel Manager");
}

TEST(Win32MessageDialog, CaptionTextIconAndOwner)
{
    const struct {
        const char* name;
        ui::MessageDialog::Kind kind;
        MessageBoxWatcher::Dismissal dismissal;
    } cases[] = {
        {"information, Enter", ui::MessageDialog::Kind::Information, MessageBoxWatcher::Dismissal::Enter},
        {"information, Esc", ui::MessageDialog::Kind::Information, MessageBoxWatcher::Dismissal::Escape},
        {"error, closed", ui::MessageDialog::Kind::Error, MessageBoxWatcher::Dismissal::Close},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application app;
        auto& form = app.createForm<CountingForm>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
        MessageBoxWatcher watcher(c.dismissal);
        // Windows-1252 bytes, those the code page gives letters of their own
        // above 0x7F among them.
        ui::MessageDialog::showModal(c.kind, "Information", "Pod.ini not found \x80 \x8A \xE9 \x9F.");
        const std::vector<uitest::SeenBox> seen = watcher.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, L"Information");
        EXPECT_EQ(seen[0].text, L"Pod.ini not found \u20AC \u0160 \u00E9 \u0178.");
        EXPECT_EQ(seen[0].owner, ui::win32::window(form));
        EXPECT_EQ(seen[0].errorIcon, c.kind == ui::MessageDialog::Kind::Error);
        EXPECT_EQ(seen[0].informationIcon, c.kind == ui::MessageDialog::Kind::Information);
        EXPECT_EQ(form.activations, 1);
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
    EXPECT_FALSE(seen[0].caption.empty());
}

} // namespace
