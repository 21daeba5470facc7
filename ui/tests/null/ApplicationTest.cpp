// The application on the null backend: the title, the main form, the event
// loop and its end, and the one dispatch point with its error box.

#include "../PeriodRuleCases.h"
#include "NullTestSupport.h"

#include "ui/Application.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"
#include "ui/tests/TestApplication.h"

#include <stdexcept>

namespace {

using ui::Form;

// An error type from outside the layer, as the core's IoError is: the layer knows
// only std::exception.
class ForeignError : public std::exception {
public:
    explicit ForeignError(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

class ApplicationTest : public uitest::NullTest {};

TEST_F(ApplicationTest, TheTitleIsTheProgramsNameUntilSet)
{
    {
        ui::Application app("/usr/games/Tamsel2");
        EXPECT_EQ(app.title(), "Tamsel2");
        app.setTitle("Tamsel Manager");
        EXPECT_EQ(app.title(), "Tamsel Manager");
    }
    ui::Application windows("C:\\Zarn\\Tamsel2.exe");
    EXPECT_EQ(windows.title(), "Tamsel2");
}

TEST_F(ApplicationTest, TheErrorBoxShowsWhatEscapedAHandler)
{
    for (const uitest::PeriodRuleCase& c : uitest::PeriodRuleCases) {
        SCOPED_TRACE(c.name);
        ui::null::dialogs().clear();
        ui::Application app = uitest::applicationReusingToolkit();
        app.setTitle("Tamsel Manager");
        ui::Application::dispatch([&] { throw ForeignError(std::string(c.message)); });
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs()[0].kind, ui::MessageDialog::Kind::Error);
        EXPECT_EQ(dialogs()[0].caption, "Tamsel Manager");
        EXPECT_EQ(dialogs()[0].text, c.shown);
    }
}

TEST_F(ApplicationTest, AnythingElseIsAnUnknownException)
{
    ui::Application app = uitest::applicationReusingToolkit();
    app.setTitle("T");
    ui::Application::dispatch([] { throw 42; });
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].caption, "T");
    EXPECT_EQ(dialogs()[0].text, "Unknown exception.");
}

TEST_F(ApplicationTest, WithoutAnApplicationTheCaptionIsTheProgramsName)
{
    ui::Application::dispatch([] { throw std::runtime_error("x"); });
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].caption, "null");
}

TEST_F(ApplicationTest, AFailedHandlerStopsThereAndTheProgramGoesOn)
{
    ui::Application app = uitest::applicationReusingToolkit();
    int steps = 0;
    const auto handler = [&] {
        ++steps;
        throw std::runtime_error("stop");
        ++steps; // never reached: the rest of the handler does not run
    };
    ui::Application::dispatch([&] { ++steps; });
    EXPECT_TRUE(dialogs().empty());
    ui::Application::dispatch(handler);
    ui::Application::dispatch(handler);
    EXPECT_EQ(steps, 3);
    ASSERT_EQ(dialogs().size(), 2u);
    EXPECT_EQ(dialogs()[1].text, "stop.");
}

// A click whose handler fails: the box, the mouse given back, and the next
// click runs the handler again.
TEST_F(ApplicationTest, AFailingClickHandler)
{
    ui::Application app = uitest::applicationReusingToolkit();
    app.setTitle("Tamsel Manager");
    auto& form = app.createForm<Form>(ui::Size{120, 80}, Form::Visibility::Shown);
    auto& picture = form.add<ui::Picture>();
    picture.setGeometry({10, 10, 30, 30});
    int clicks = 0;
    picture.clicked().add([&](ui::Picture&, ui::Point) {
        ++clicks;
        throw ForeignError("File access denied");
    });
    bool capturedAtTheBox = true;
    ui::null::setDialogHandler([&](const ui::null::Dialog&) { capturedAtTheBox = ui::null::window(form).captured; });
    uitest::input(form).mousePress(ui::MouseButton::Left, ui::ShiftState::None, {20, 20}, 1);
    EXPECT_TRUE(ui::null::window(form).captured);
    uitest::input(form).mouseRelease(ui::MouseButton::Left, ui::ShiftState::None, {20, 20});
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].text, "File access denied.");
    EXPECT_FALSE(capturedAtTheBox);
    // Owned by the form that was active.
    EXPECT_EQ(dialogs()[0].owner, &form.driver());
    uitest::click(form, {20, 20});
    EXPECT_EQ(clicks, 2);
}

// Whatever fails in a handler while the mouse is held, the box finds the
// mouse free.
TEST_F(ApplicationTest, TheErrorBoxFindsTheMouseFree)
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<Form>(ui::Size{120, 80}, Form::Visibility::Shown);
    auto& picture = form.add<ui::Picture>();
    picture.setGeometry({10, 10, 30, 30});
    uitest::input(form).mousePress(ui::MouseButton::Left, ui::ShiftState::None, {20, 20}, 1);
    ASSERT_TRUE(ui::null::window(form).captured);
    ui::Application::dispatch([] { throw std::runtime_error("x"); });
    EXPECT_FALSE(ui::null::window(form).captured);
}

TEST_F(ApplicationTest, TheFirstFormCreatedIsTheMainForm)
{
    ui::Application app = uitest::applicationReusingToolkit();
    EXPECT_EQ(app.mainForm(), nullptr);
    auto& first = app.createForm<Form>(ui::Size{10, 10}, Form::Visibility::Shown);
    auto& second = app.createForm<Form>(ui::Size{10, 10});
    EXPECT_EQ(app.mainForm(), &first);
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
}

TEST_F(ApplicationTest, TheEventLoopAndItsEnd)
{
    {
        // Asked to end before the loop runs: no loop runs at all.
        ui::Application app = uitest::applicationReusingToolkit();
        app.createForm<Form>(ui::Size{10, 10}, Form::Visibility::Shown);
        app.terminate();
        bool delivered = false;
        app.post([&] { delivered = true; });
        EXPECT_EQ(app.run(), 0);
        EXPECT_FALSE(delivered);
    }
    {
        // Asked from inside the loop: what was posted before runs, the rest not.
        ui::Application app = uitest::applicationReusingToolkit();
        auto& main = app.createForm<Form>(ui::Size{10, 10}, Form::Visibility::Shown);
        std::vector<int> ran;
        app.post([&] { ran.push_back(1); });
        app.post([&] {
            ran.push_back(2);
            main.close();
        });
        app.post([&] { ran.push_back(3); });
        EXPECT_EQ(app.run(), 0);
        EXPECT_TRUE(app.terminated());
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));
        EXPECT_FALSE(ui::null::lastLoopRanDry());
    }
}

TEST_F(ApplicationTest, APostedTaskThatFailsGivesTheErrorBox)
{
    ui::Application app = uitest::applicationReusingToolkit();
    app.createForm<Form>(ui::Size{10, 10}, Form::Visibility::Shown);
    app.post([] { throw std::runtime_error("Disk full"); });
    app.post([&] { app.terminate(); });
    app.run();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].text, "Disk full.");
}

// A cell provider that fails while the grid paints: the paint is left where it
// failed, the error box comes after it from the event loop, once however many
// paints fail before it is up, and the program goes on.
TEST_F(ApplicationTest, AFailureWhilePaintingShowsTheBoxAfterThePaint)
{
    ui::Application app = uitest::applicationReusingToolkit();
    app.setTitle("Tamsel Manager");
    auto& form = app.createForm<Form>(ui::Size{394, 318}, Form::Visibility::Shown);
    auto& grid = form.add<ui::StringGrid>();
    grid.setGeometry({8, 33, 369, 180});
    grid.setColumnWidths({57, 207, 98, 64});
    grid.setRowHeight(15);
    grid.setInnerSize({365, 176});
    int failures = 0;
    grid.setCellProvider([&](int, int) -> std::string {
        ++failures;
        throw std::runtime_error("Read beyond end of file");
    });
    ui::null::window(form).paint();
    ui::null::window(form).paint();
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(dialogs().empty());
    int paintsWhileUp = 0;
    ui::null::setDialogHandler([&](const ui::null::Dialog&) {
        // The box covers the form, which paints again, and fails again.
        ui::null::window(form).paint();
        ++paintsWhileUp;
    });
    app.run(); // takes what was posted, then finds nothing more to do
    EXPECT_TRUE(ui::null::lastLoopRanDry());
    EXPECT_EQ(paintsWhileUp, 1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].text, "Read beyond end of file.");
    EXPECT_EQ(failures, 3);
    EXPECT_FALSE(app.terminated());

    // Once it is gone, a later failure shows a box again.
    ui::null::setDialogHandler({});
    ui::null::window(form).paint();
    app.run();
    EXPECT_EQ(dialogs().size(), 2u);
}

} // namespace
