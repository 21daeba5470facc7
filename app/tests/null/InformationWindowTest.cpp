// The information window on the null backend: opened modally over the hidden
// main window, its return button shown only while the pointer is over its
// hover place and answering there, the way back to the main window, and what
// a screen reader finds.

#include "NullProgram.h"

#include "ui/Accessibility.h"

#include <string>

namespace {

using tamselplaces::Place;
using tamseltest::Program;

void makeFolder(const fixtures::TempFolder& folder)
{
    folder.write("pod.ini", fixtures::makePodList("1", {"a.pod"}));
    folder.write("a.pod", fixtures::makeTrackArchive("Alpine Run"));
}

std::string where(Place place)
{
    return std::to_string(place.x) + "," + std::to_string(place.y);
}

// Along the right and bottom edges of the button's element, outside the
// hover place.
constexpr Place RightStrip{366, 200};
constexpr Place BottomStrip{340, 222};
constexpr Place LowerRightCorner{368, 224};

class InformationWindow : public uitest::NullTest {};

TEST_F(InformationWindow, ElementsInTheirPlaces)
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    TForm2& form = program.form2();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(program.window2().visible);
    EXPECT_EQ(program.window2().size, (ui::Size{377, 234}));
    // No caption of its own: the window system knows it by the application title.
    EXPECT_EQ(form.caption(), "");
    EXPECT_EQ(form.Image1->geometry(), (ui::Rect{0, 0, 377, 233}));
    EXPECT_EQ(form.Image1->image().size(), (ui::Size{377, 233}));
    EXPECT_EQ(form.Image1->scaling(), ui::Picture::Scaling::Unscaled);
    EXPECT_EQ(form.Image1->transparency(), ui::Picture::Transparency::Opaque);
    EXPECT_EQ(form.Image2->geometry(), (ui::Rect{319, 184, 50, 41}));
    EXPECT_EQ(form.Image2->image().size(), (ui::Size{44, 35}));
    EXPECT_EQ(form.Image2->transparency(), ui::Picture::Transparency::Opaque);
    EXPECT_TRUE(form.Image2->isHidden());
}

TEST_F(InformationWindow, OpensModallyOverTheHiddenMainWindow)
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    EXPECT_TRUE(program.whileInformationOpen([&] {
        EXPECT_FALSE(program.form1().isVisible());
        EXPECT_FALSE(program.window1().visible);
        EXPECT_TRUE(program.form2().isModal());
        EXPECT_TRUE(program.window2().modal);
        EXPECT_TRUE(program.window2().inModalLoop);
        // Centred, and known to the task bar by the application title.
        EXPECT_EQ(program.window2().position, (ui::Point{(1024 - 377) / 2, (768 - 234) / 2}));
        EXPECT_EQ(program.window2().title, "Tamsel Manager");
        EXPECT_EQ(program.application.activeForm(), &program.form2());
        EXPECT_FALSE(program.returnButtonShown());
    }));
}

// The return button shows itself inside its hover place and nowhere else;
// a click there returns, a click outside does not.
TEST_F(InformationWindow, ReturnButtonAnswersOnlyInsideItsHoverPlace)
{
    for (const tamselplaces::HoverCase& c : tamselplaces::ReturnHoverCases) {
        SCOPED_TRACE(c.name);
        fixtures::TempFolder folder;
        makeFolder(folder);
        Program program(folder);
        bool shown = !c.inside;
        EXPECT_TRUE(program.whileInformationOpen([&] {
            program.hover2({100, 100});
            EXPECT_FALSE(program.returnButtonShown());
            program.hover2(c.point);
            shown = program.returnButtonShown();
            program.click2(c.point);
            EXPECT_EQ(program.form2().isVisible(), !c.inside);
        }));
        EXPECT_EQ(shown, c.inside);
    }
}

TEST_F(InformationWindow, ButtonStaysShownOverItsStripsUntilTheBackground)
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    EXPECT_TRUE(program.whileInformationOpen([&] {
        program.hover2(tamselplaces::ReturnButton);
        EXPECT_TRUE(program.returnButtonShown());
        // The strips along the right and bottom edges, outside the hover
        // place but inside the button's element.
        for (const Place point : {Place{360, 200}, Place{368, 200}, Place{340, 217}, Place{340, 224},
                                  Place{368, 224}, Place{319, 184}}) {
            program.hover2(point);
            EXPECT_TRUE(program.returnButtonShown()) << where(point);
        }
        // The first move onto the background hides it.
        program.hover2({369, 200});
        EXPECT_FALSE(program.returnButtonShown());
    }));
}

// Shown, the button returns from every part of its element; the main window
// comes back, activated once, while the information window is still open,
// and the button is hidden for the next opening.
TEST_F(InformationWindow, ReturnFromEveryPartOfTheButton)
{
    for (const Place point : {tamselplaces::ReturnButton, RightStrip, BottomStrip, LowerRightCorner}) {
        SCOPED_TRACE(where(point));
        fixtures::TempFolder folder;
        makeFolder(folder);
        Program program(folder);
        tamseltest::ActivationCount activations(program.form1());
        bool form2OpenAtActivation = false;
        program.form1().activated().add([&](ui::Form&) { form2OpenAtActivation = program.form2().isVisible(); });
        EXPECT_TRUE(program.whileInformationOpen([&] {
            program.hover2(tamselplaces::ReturnButton); // shows the button
            program.hover2(point);                      // stays shown over its element
            EXPECT_TRUE(program.returnButtonShown());
            program.click2(point);
        }));
        EXPECT_FALSE(program.form2().isVisible());
        EXPECT_TRUE(program.form1().isVisible());
        EXPECT_FALSE(program.returnButtonShown());
        EXPECT_EQ(activations.count(), 1);
        EXPECT_TRUE(form2OpenAtActivation);
        EXPECT_EQ(program.application.activeForm(), &program.form1());
        EXPECT_FALSE(program.application.terminated());
    }
}

// Clicks on the background do nothing and take no keyboard focus.
TEST_F(InformationWindow, ClickOnTheBackgroundDoesNothing)
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    bool stillOpen = false;
    EXPECT_TRUE(program.whileInformationOpen([&] {
        program.click2({100, 100});
        program.click2({300, 220});
        EXPECT_EQ(program.form2().focusElement(), nullptr);
        EXPECT_TRUE(program.drainEvents());
        stillOpen = program.form2().isVisible() && !program.form1().isVisible();
    }));
    EXPECT_TRUE(stillOpen);
}

TEST_F(InformationWindow, SecondOpeningStartsWithTheButtonHidden)
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    EXPECT_TRUE(program.whileInformationOpen([&] {
        program.hover2(tamselplaces::ReturnButton);
        program.click2(tamselplaces::ReturnButton);
    }));
    const ui::Point placeAfterFirst = program.window2().position;
    bool hiddenAtSecond = false;
    bool shownAfterHover = false;
    EXPECT_TRUE(program.whileInformationOpen([&] {
        hiddenAtSecond = !program.returnButtonShown();
        program.hover2({330, 190});
        shownAfterHover = program.returnButtonShown();
        program.click2({330, 190});
    }));
    EXPECT_TRUE(hiddenAtSecond);
    EXPECT_TRUE(shownAfterHover);
    EXPECT_TRUE(program.form1().isVisible());
    EXPECT_EQ(program.window2().position, placeAfterFirst);
    EXPECT_EQ(program.window2().showings, 2);
    EXPECT_EQ(Loaded, 1);
}

// The window system's close command brings the main window back as the
// return does, so that the program is never left without a window.
TEST_F(InformationWindow, CloseCommandBringsTheMainWindowBack)
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    tamseltest::ActivationCount activations(program.form1());
    EXPECT_TRUE(program.whileInformationOpen([&] {
        program.hover2(tamselplaces::ReturnButton);
        uitest::input(program.form2()).closeRequested();
    }));
    EXPECT_FALSE(program.form2().isVisible());
    EXPECT_TRUE(program.form1().isVisible());
    EXPECT_EQ(activations.count(), 1);
    EXPECT_FALSE(program.returnButtonShown());
    EXPECT_FALSE(program.application.terminated());
}

// The information window to a reader: named by the application title, as the
// task bar and the window switcher name it; the picture says what it shows;
// the return button is there, and pressed, whether the hover has shown it or
// not.
TEST_F(InformationWindow, ReaderTree)
{
    using ui::AccessibleNode;
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    TForm2& form = program.form2();
    bool returned = false;
    EXPECT_TRUE(program.whileInformationOpen([&] {
        ui::Accessibility& tree = *form.accessibility();
        const AccessibleNode window = AccessibleNode::ofForm();
        EXPECT_EQ(tree.name(window), ApplicationTitle);
        ASSERT_EQ(tree.childCount(window), 2);
        const AccessibleNode picture = tree.child(window, 0);
        const AccessibleNode button = tree.child(window, 1);
        EXPECT_EQ(tree.role(picture), ui::AccessibleRole::Graphic);
        EXPECT_EQ(tree.name(picture), "Zarn Pod Manager by Orin Vasko");
        EXPECT_EQ(tree.role(button), ui::AccessibleRole::PushButton);
        EXPECT_EQ(tree.name(button), "Return");
        EXPECT_FALSE(program.returnButtonShown());
        EXPECT_FALSE(ui::has(tree.states(button), ui::AccessibleStates::Invisible));
        EXPECT_EQ(tree.action(button), ui::AccessibleAction::Press);
        EXPECT_TRUE(tree.doAction(button));
        // The action is posted: it runs in this modal loop, after this task.
        EXPECT_TRUE(form.isVisible());
        returned = true;
    }));
    EXPECT_TRUE(returned);
    EXPECT_FALSE(program.leftOpen());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(program.form1().isVisible());
}

} // namespace
