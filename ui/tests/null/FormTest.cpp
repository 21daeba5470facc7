// Forms on the null backend: where they appear, what the window system calls
// them, when they are activated, modal showing, closing, and how a window's
// input reaches their elements.

#include "NullTestSupport.h"

#include "ui/Application.h"
#include "ui/MessageDialog.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"
#include "ui/tests/TestApplication.h"

#include <stdexcept>
#include <string>

namespace {

using ui::Form;
using ui::null::window;

class CountingForm : public Form {
public:
    explicit CountingForm(ui::Application& app, ui::Size size = {394, 318},
                          Visibility atCreation = Visibility::Hidden)
        : Form(app, size, atCreation)
    {
        activated().add([this](Form&) {
            ++activations;
            activeWhenActivated = application().activeForm() == this;
        });
    }
    int activations = 0;
    bool activeWhenActivated = false;
};

class FormTest : public uitest::NullTest {};

TEST_F(FormTest, CentredOnTheScreenAtTheFirstShowing)
{
    const struct {
        const char* name;
        ui::Rect screen;
        ui::Size size;
        ui::Point expected;
    } cases[] = {
        {"main window", {0, 0, 1024, 768}, {394, 318}, {315, 225}},
        {"information window", {0, 0, 1024, 768}, {377, 234}, {323, 267}},
        {"odd sizes round down", {0, 0, 1023, 767}, {100, 100}, {461, 333}},
        {"a screen that does not start at 0", {100, 50, 800, 600}, {200, 100}, {400, 300}},
        {"wider than the screen", {0, 0, 1024, 768}, {5001, 50}, {0, 359}},
        {"taller than the screen", {0, 0, 1024, 768}, {50, 5001}, {487, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::null::setScreenArea(c.screen);
        ui::Application app = uitest::applicationReusingToolkit();
        auto& form = app.createForm<CountingForm>(c.size, Form::Visibility::Shown);
        EXPECT_EQ(form.position(), c.expected);
        EXPECT_EQ(window(form).position, c.expected);
        EXPECT_EQ(window(form).size, c.size);
    }
}

// Where the screen counts device pixels, a denser one centres the window's
// size on it, the design's times the scale.
TEST_F(FormTest, CentredAtItsSizeOnADenserScreen)
{
    ui::null::setScreenArea({0, 0, 1024, 768});
    const struct {
        int dpi;
        ui::Point expected;
    } cases[] = {{96, {315, 225}}, {144, {216, 145}}, {192, {118, 66}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        ui::Application app = uitest::applicationReusingToolkit();
        auto& form = app.createForm<CountingForm>();
        window(form).scale = ui::Scale(c.dpi);
        form.show();
        EXPECT_EQ(form.position(), c.expected);
    }
}

TEST_F(FormTest, LaterShowingsKeepThePlace)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<CountingForm>(ui::Size{100, 100}, Form::Visibility::Shown);
    form.hide();
    form.move({7, 9});
    form.show();
    EXPECT_EQ(window(form).position, (ui::Point{7, 9}));
    ui::null::setScreenArea({0, 0, 640, 480});
    form.hide();
    form.show();
    EXPECT_EQ(window(form).position, (ui::Point{7, 9}));
}

// The window system's name of a form: where each window is a task bar entry
// (Qt), the application title, whatever the form's caption, so that a task
// bar shows the program's title; where the application's own window is the
// entry (Win32), a form's caption, and the title for a form without one.
TEST_F(FormTest, AFormsWindowGoesByTheApplicationTitleOrByItsCaption)
{
    const struct {
        ui::TaskBarEntry entry;
        const char* main;
        const char* mainRenamed;
    } cases[] = {
        {ui::TaskBarEntry::PerWindow, "Tamsel Manager", "Renamed"},
        {ui::TaskBarEntry::ApplicationWindow, "Zarn Pod Manager", "Zarn Pod Manager"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.entry));
        ui::null::setTaskBarEntry(c.entry);
        ui::Application app = uitest::applicationReusingToolkit();
        app.setTitle("Tamsel Manager");
        auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, Form::Visibility::Shown);
        main.setCaption("Zarn Pod Manager");
        auto& other = app.createForm<CountingForm>();
        other.show();
        EXPECT_EQ(window(main).title, c.main);
        EXPECT_EQ(window(other).title, "Tamsel Manager");
        EXPECT_EQ(main.caption(), "Zarn Pod Manager");
        app.setTitle("Renamed");
        EXPECT_EQ(window(main).title, c.mainRenamed);
        EXPECT_EQ(window(other).title, "Renamed");
    }
}

TEST_F(FormTest, ActivationMoments)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, Form::Visibility::Shown);
    auto& other = app.createForm<CountingForm>(ui::Size{377, 234});
    int observed = 0;
    main.activated().add([&](Form& form) {
        EXPECT_EQ(&form, &main);
        ++observed;
    });
    // Inside its creation, as the active form; the form made hidden is not.
    EXPECT_EQ(main.activations, 1);
    EXPECT_TRUE(main.activeWhenActivated);
    EXPECT_EQ(other.activations, 0);
    EXPECT_EQ(app.activeForm(), &main);

    // Showing the active form again is no activation.
    main.show();
    EXPECT_EQ(main.activations, 1);

    // Message boxes and error boxes come and go without one.
    ui::MessageDialog::showModal(ui::MessageDialog::Kind::Information, "Information", "text");
    ui::Application::dispatch([] { throw std::runtime_error("File access denied"); });
    EXPECT_EQ(dialogs().size(), 2u);
    EXPECT_EQ(main.activations, 1);

    // Another form shown, then the main form shown again while visible.
    other.show();
    EXPECT_EQ(other.activations, 1);
    main.show();
    EXPECT_EQ(main.activations, 2);
    EXPECT_EQ(observed, 1);

    // Hiding the active form activates the one active before it, if shown.
    other.show();
    other.hide();
    EXPECT_EQ(app.activeForm(), &main);
    EXPECT_EQ(main.activations, 3);
    // A form hidden while not active changes nothing.
    other.show();
    main.show();
    other.hide();
    EXPECT_EQ(main.activations, 4);
}

TEST_F(FormTest, AnActivationHandlerThatFailsGivesTheErrorBox)
{
    ui::Application app = uitest::applicationReusingToolkit();
    app.setTitle("Tamsel Manager");
    struct ThrowingForm : Form {
        explicit ThrowingForm(ui::Application& app)
            : Form(app, ui::Size{50, 50}, Visibility::Shown)
        {
            activated().add([](Form&) { throw std::runtime_error("I/O error 32"); });
        }
    };
    auto& form = app.createForm<ThrowingForm>();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].text, "I/O error 32.");
    EXPECT_EQ(dialogs()[0].caption, "Tamsel Manager");
    EXPECT_EQ(dialogs()[0].kind, ui::MessageDialog::Kind::Error);
}

// The information window's flow: the main form hidden, the other shown
// modally; from its loop the main form is shown again, then the other closed.
TEST_F(FormTest, ModalShowingAndTheReturn)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, Form::Visibility::Shown);
    auto& info = app.createForm<CountingForm>(ui::Size{377, 234});
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        main.hide();
        EXPECT_EQ(app.activeForm(), nullptr);
        int activationsAtReturn = -1;
        app.post([&] {
            EXPECT_TRUE(info.isModal());
            EXPECT_TRUE(window(info).modal);
            EXPECT_TRUE(window(info).inModalLoop);
            main.show();
            activationsAtReturn = main.activations;
            info.close();
        });
        info.showModal();
        EXPECT_FALSE(ui::null::lastLoopRanDry());
        EXPECT_EQ(activationsAtReturn, opening + 1); // while the modal form was still open
        EXPECT_EQ(main.activations, opening + 1);
        EXPECT_EQ(info.activations, opening);
        EXPECT_FALSE(info.isVisible());
        EXPECT_FALSE(info.isModal());
        EXPECT_FALSE(window(info).modal);
        EXPECT_EQ(app.activeForm(), &main);
        EXPECT_FALSE(app.terminated());
    }
}

TEST_F(FormTest, ModalShowingEndsWhenHiddenOrAtTheEnd)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, Form::Visibility::Shown);
    auto& dialog = app.createForm<CountingForm>(ui::Size{100, 100});
    app.post([&] { dialog.hide(); });
    dialog.showModal();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(app.terminated());

    // Termination ends the modal loop as if cancelled; the form is hidden.
    main.hide();
    app.post([&] { app.terminate(); });
    dialog.showModal();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(app.terminated());
    // After it, no form is shown modally any more.
    dialog.showModal();
    EXPECT_FALSE(window(dialog).visible);

    auto& shown = app.createForm<CountingForm>(ui::Size{100, 100}, Form::Visibility::Shown);
    EXPECT_THROW(shown.showModal(), std::logic_error);
}

TEST_F(FormTest, TheCloseCommandOfTheMainFormEndsTheProgram)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& main = app.createForm<CountingForm>(ui::Size{394, 318}, Form::Visibility::Shown);
    auto& other = app.createForm<CountingForm>(ui::Size{100, 100});
    other.show();
    uitest::input(other).closeRequested();
    EXPECT_FALSE(other.isVisible());
    EXPECT_FALSE(app.terminated());
    uitest::input(main).closeRequested();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(app.terminated());
}

// A form whose closing fails: the error box, and the form stays.
TEST_F(FormTest, AFailingCloseGivesTheErrorBox)
{
    struct StubbornForm : Form {
        explicit StubbornForm(ui::Application& app)
            : Form(app, ui::Size{50, 50}, Visibility::Shown)
        {
        }
        void closeEvent() override { throw std::runtime_error("Disk full"); }
    };
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<StubbornForm>();
    uitest::input(form).closeRequested();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].text, "Disk full.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(app.terminated());
}

// The information window's arrangement: a background picture and, above it,
// a smaller one that is hidden at first.
struct Pictures {
    Pictures()
        : form(app.createForm<CountingForm>(ui::Size{377, 234}, Form::Visibility::Shown))
        , background(form.add<ui::Picture>())
        , button(form.add<ui::Picture>())
    {
        background.setGeometry({0, 0, 377, 233});
        button.setGeometry({319, 184, 50, 41});
        button.hide();
        for (ui::Picture* picture : {&background, &button}) {
            picture->mouseMoved().add([this, picture](ui::Picture&, ui::ShiftState, ui::Point at) { moves.push_back({picture, at}); });
            picture->clicked().add([this, picture](ui::Picture&, ui::Point at) { clicks.push_back({picture, at}); });
        }
    }
    ui::Application app = uitest::applicationReusingToolkit();
    CountingForm& form;
    ui::Picture& background;
    ui::Picture& button;
    std::vector<std::pair<ui::Picture*, ui::Point>> moves;
    std::vector<std::pair<ui::Picture*, ui::Point>> clicks;
};

TEST_F(FormTest, TheMouseGoesToTheTopmostShownElementUnderThePointer)
{
    Pictures scene;
    uitest::hover(scene.form, {340, 200});
    uitest::click(scene.form, {341, 200});
    ASSERT_EQ(scene.moves.size(), 1u);
    EXPECT_EQ(scene.moves[0].first, &scene.background);
    EXPECT_EQ(scene.moves[0].second, (ui::Point{340, 200}));
    ASSERT_EQ(scene.clicks.size(), 1u);
    EXPECT_EQ(scene.clicks[0].first, &scene.background);

    // Shown, the button takes the input over its whole element, in its own
    // coordinates, and the background sees none of it.
    scene.button.show();
    uitest::hover(scene.form, {365, 222});
    uitest::click(scene.form, {366, 222});
    ASSERT_EQ(scene.moves.size(), 2u);
    EXPECT_EQ(scene.moves[1].first, &scene.button);
    EXPECT_EQ(scene.moves[1].second, (ui::Point{46, 38}));
    ASSERT_EQ(scene.clicks.size(), 2u);
    EXPECT_EQ(scene.clicks[1].first, &scene.button);

}

// The element pressed keeps the mouse until the release, wherever the pointer
// goes, and the window holds the mouse meanwhile; a release elsewhere is no
// click.
TEST_F(FormTest, ThePressedElementKeepsTheMouse)
{
    Pictures scene;
    scene.button.show();
    ui::WindowClient& window = uitest::input(scene.form);
    window.mousePress(ui::MouseButton::Left, ui::ShiftState::None, {330, 190}, 1);
    EXPECT_TRUE(ui::null::window(scene.form).captured);
    window.mouseMove(ui::MouseButtons::Left, ui::ShiftState::None, {10, 10});
    window.mouseRelease(ui::MouseButton::Left, ui::ShiftState::None, {10, 10});
    EXPECT_FALSE(ui::null::window(scene.form).captured);
    ASSERT_EQ(scene.moves.size(), 1u);
    EXPECT_EQ(scene.moves[0].first, &scene.button);
    EXPECT_EQ(scene.moves[0].second, (ui::Point{10 - 319, 10 - 184}));
    EXPECT_TRUE(scene.clicks.empty());

    // Hidden while pressed, it lets go of the mouse at once.
    window.mousePress(ui::MouseButton::Left, ui::ShiftState::None, {330, 190}, 1);
    scene.button.hide();
    EXPECT_FALSE(ui::null::window(scene.form).captured);
    // The release reaches the background, which was not pressed: no click.
    window.mouseRelease(ui::MouseButton::Left, ui::ShiftState::None, {330, 190});
    EXPECT_TRUE(scene.clicks.empty());
}

TEST_F(FormTest, OnlyALeftClickInsideThePictureIsAClick)
{
    Pictures scene;
    ui::WindowClient& window = uitest::input(scene.form);
    window.mousePress(ui::MouseButton::Right, ui::ShiftState::None, {50, 50}, 1);
    window.mouseRelease(ui::MouseButton::Right, ui::ShiftState::None, {50, 50});
    EXPECT_TRUE(scene.clicks.empty());
    uitest::click(scene.form, {50, 50});
    EXPECT_EQ(scene.clicks.size(), 1u);
}

TEST_F(FormTest, KeysAndTheWheelGoToTheGridWithTheFocus)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<CountingForm>(ui::Size{394, 318}, Form::Visibility::Shown);
    auto& picture = form.add<ui::Picture>();
    picture.setGeometry({0, 0, 394, 318});
    auto& grid = form.add<ui::StringGrid>();
    grid.setGeometry({8, 33, 369, 180});
    grid.setColumnWidths({57, 207, 98, 64});
    grid.setRowHeight(15);
    grid.setInnerSize({365, 176});
    grid.setRowCount(31);
    ui::WindowClient& window = uitest::input(form);

    // No element has the focus yet: keys go nowhere.
    window.keyPress(ui::Key::Down, ui::ShiftState::None);
    EXPECT_EQ(grid.currentRow(), 1);
    // A press on the grid gives it the focus.
    uitest::click(form, {8 + 2 + 30, 33 + 2 + 3 * 16 + 7});
    EXPECT_TRUE(grid.hasFocus());
    EXPECT_TRUE(ui::null::window(form).focused);
    EXPECT_EQ(grid.currentRow(), 3);
    window.keyPress(ui::Key::Down, ui::ShiftState::None);
    EXPECT_EQ(grid.currentRow(), 4);
    // A click on the picture leaves the focus where it is.
    uitest::click(form, {5, 300});
    EXPECT_TRUE(grid.hasFocus());
    // The wheel goes to what lies under the pointer.
    window.wheel(-ui::WheelNotch, ui::ShiftState::None, {5, 300});
    EXPECT_EQ(grid.currentRow(), 4);
    window.wheel(-ui::WheelNotch, ui::ShiftState::None, {100, 100});
    EXPECT_EQ(grid.currentRow(), 5);
    // Hidden, the grid takes no keys.
    grid.hide();
    window.keyPress(ui::Key::Down, ui::ShiftState::None);
    EXPECT_EQ(grid.currentRow(), 5);
}

} // namespace
