// The Win32 backend's pictures and labels, which their form paints and hands
// the mouse to: real mouse messages to the form, and the pixels it paints.

#include "Win32TestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Picture.h"
#include "ui/win32/Win32Access.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr ui::Colour Red{255, 0, 0};
constexpr ui::Colour Green{0, 255, 0};
constexpr ui::Colour Blue{0, 0, 255};
constexpr ui::Colour White{255, 255, 255};
constexpr ui::Colour Aqua{0, 255, 255};

// 4 x 4: a white frame around red, green and blue pixels; the bottom-left
// pixel, the key colour, is white.
std::string framedBitmap()
{
    // Rows run from the top: entries 5 and 6 are red (1, 1) and green (2, 1), entries 9 and 10 are
    // blue (1, 2) and red (2, 2).
    const ui::Colour W = White, R = Red, G = Green, B = Blue;
    return uitest::makeBitmapFile(4, 4, {W, W, W, W, W, R, G, W, W, B, R, W, W, W, W, W});
}

std::string plainBitmap(int width, int height, ui::Colour colour)
{
    return uitest::makeBitmapFile(width, height, std::vector<ui::Colour>(static_cast<std::size_t>(width * height), colour));
}

// One recorded mouse move. The defaulted comparison lets a test compare a whole vector of moves at
// once.
struct Move {
    ui::ShiftState shift;
    int x;
    int y;
    friend bool operator==(const Move&, const Move&) = default;
};

// The information window's shape: a background picture that shows a
// hidden return button while the pointer is over its place.
class HoverForm : public ui::Form {
public:
    HoverForm()
        : Form({377, 234})
    {
        background = &add<ui::Picture>();
        background->setGeometry({0, 0, 377, 233});
        // Each move is recorded before the button changes. In whole pixels the two conditions are
        // exact opposites, so one of them applies to each move: x 319 to 359 with y 185 to 216
        // shows the button, anything else hides it. At (340, 184) the first fails on y > 184 and
        // the second holds on y < 185.
        background->setOnMouseMove([this](ui::Picture&, ui::ShiftState shift, int x, int y) {
            moves.push_back({shift, x, y});
            if (x > 318 && y > 184 && x < 360 && y < 217)
                button->show();
            if (x < 319 || x > 359 || y < 185 || y > 216)
                button->hide();
        });
        // Added after the background, so it lies on top of it. It covers x 319 to 368 and y 184 to
        // 224, which is larger than the hover rectangle; the tests use the strips left over on the
        // right and at the bottom.
        button = &add<ui::Picture>();
        button->setGeometry({319, 184, 50, 41});
        button->setOnClick([this](ui::Picture&) { ++buttonClicks; });
        button->hide();
        background->setOnClick([this](ui::Picture&) { ++backgroundClicks; });
    }
    ui::Picture* background = nullptr;
    ui::Picture* button = nullptr;
    std::vector<Move> moves;
    int buttonClicks = 0;
    int backgroundClicks = 0;
};

// SendMessageW returns only once the window has handled the message, so the form's counters and
// flags can be checked right after the call.
void moveTo(HWND window, ui::Point p, WPARAM keys = 0)
{
    SendMessageW(window, WM_MOUSEMOVE, keys, uitest::at(p));
}

TEST(Win32Picture, MouseMovesInTheElementsCoordinatesWithTheShiftState)
{
    ui::Application app;
    auto& form = app.createForm<HoverForm>();
    // With its corner at (10, 20) and a size of 300 x 200, the picture's last pixel is (309, 219)
    // on the form, which its handler must see as (299, 199).
    form.background->setGeometry({10, 20, 300, 200});
    form.show();
    HWND window = ui::win32::window(form);
    moveTo(window, {10, 20});
    moveTo(window, {110, 70}, MK_SHIFT);
    moveTo(window, {309, 219}, MK_CONTROL);
    moveTo(window, {9, 20}); // outside: nothing
    const std::vector<Move> expected = {{ui::ShiftState::None, 0, 0},
                                        {ui::ShiftState::Shift, 100, 50},
                                        {ui::ShiftState::Control, 299, 199}};
    EXPECT_EQ(form.moves, expected);
}

TEST(Win32Picture, HoverShowsTheButtonWhichThenTakesTheMoves)
{
    // Points on both sides of the hover rectangle's edges. The background starts at (0, 0) in this
    // form, so form coordinates and the handler's coordinates are the same.
    const struct {
        ui::Point at;
        bool shown;
    } fromHidden[] = {
        {{319, 185}, true}, {{359, 216}, true}, {{318, 200}, false},
        {{360, 200}, false}, {{340, 184}, false}, {{340, 217}, false},
    };
    // Each point gets a new form whose button is still hidden, so the result depends on that
    // single move and not on the one before it.
    for (const auto& c : fromHidden) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        ui::Application app;
        auto& form = app.createForm<HoverForm>();
        form.show();
        moveTo(ui::win32::window(form), c.at);
        EXPECT_EQ(form.button->isHidden(), !c.shown);
    }

    ui::Application app;
    auto& form = app.createForm<HoverForm>();
    form.show();
    HWND window = ui::win32::window(form);
    moveTo(window, {340, 200});
    ASSERT_FALSE(form.button->isHidden());
    // The strips of the shown button outside the hover rectangle are the
    // button's: the background sees nothing, the button stays.
    const std::size_t seen = form.moves.size();
    // x 365 is past the hover limit of 359 but inside the button, which ends at 368; y 222 on the
    // next line is likewise past 216 but before 225. Had the background received either move, it
    // would have recorded it and hidden the button.
    moveTo(window, {365, 200});
    moveTo(window, {340, 222});
    EXPECT_EQ(form.moves.size(), seen);
    EXPECT_FALSE(form.button->isHidden());
    uitest::leftClick(window, {366, 222});
    EXPECT_EQ(form.buttonClicks, 1);
    // Left of the button, so the background gets the move again, and x < 319 makes it hide the
    // button.
    moveTo(window, {300, 200});
    EXPECT_TRUE(form.button->isHidden());
    // Hidden, the button takes no click: the background beneath does.
    uitest::leftClick(window, {366, 222});
    EXPECT_EQ(form.buttonClicks, 1);
    EXPECT_EQ(form.backgroundClicks, 1);
}

TEST(Win32Picture, AClickIsAPressAndAReleaseBothInside)
{
    ui::Application app;
    auto& form = app.createForm<HoverForm>();
    form.show();
    HWND window = ui::win32::window(form);
    // Brings up the button first; while it is hidden, the press below would go to the background.
    moveTo(window, {340, 200});
    // Pressed on the button, released beyond it: the button keeps the mouse
    // and sees a release outside, which is no click.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, uitest::at({340, 200}));
    // The form's window holds the capture for its pictures, which have no windows of their own.
    // With it, Windows delivers a release to the form even when the pointer has left the window.
    EXPECT_EQ(GetCapture(), window);
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, uitest::at({100, 100}));
    SendMessageW(window, WM_LBUTTONUP, 0, uitest::at({100, 100}));
    EXPECT_EQ(form.buttonClicks, 0);
    // The release was over the background, but the press was not, so the background counts no
    // click either.
    EXPECT_EQ(form.backgroundClicks, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // The right button clicks nothing.
    SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, uitest::at({340, 200}));
    SendMessageW(window, WM_RBUTTONUP, 0, uitest::at({340, 200}));
    EXPECT_EQ(form.buttonClicks, 0);
}

TEST(Win32Picture, PixelsAndKeyColourOfTheBitmap)
{
    ui::Application app;
    auto& form = app.createForm<HoverForm>();
    ui::win32::setBitmapFile(*form.background, framedBitmap());
    EXPECT_EQ(form.background->pictureSize(), (ui::Size{4, 4}));
    EXPECT_EQ(form.background->driver().pixel({1, 1}), Red);
    EXPECT_EQ(form.background->driver().pixel({2, 1}), Green);
    EXPECT_EQ(form.background->driver().pixel({1, 2}), Blue);
    // Columns run from 0 to 3, so x = 4 is just past the edge and gives no colour.
    EXPECT_EQ(form.background->driver().pixel({4, 0}), std::nullopt);
    EXPECT_EQ(form.background->keyColour(), White);
    // Bytes that are no bitmap leave the picture empty: the earlier 4 x 4 image is gone, along
    // with its size and key colour.
    ui::win32::setBitmapFile(*form.background, "not a bitmap");
    EXPECT_EQ(form.background->pictureSize(), (ui::Size{}));
    EXPECT_EQ(form.background->keyColour(), std::nullopt);
}

// Unscaled from the top-left or stretched, opaque or with the key colour left
// out so that what lies beneath shows.
TEST(Win32Picture, PaintsUnscaledOrStretchedWithTheKeyColourTransparent)
{
    ui::Application app;
    auto& form = app.createForm<HoverForm>();
    // The lower picture fills the same 40 x 40 area with solid blue, so wherever the upper one
    // leaves a pixel out, blue shows.
    form.background->setGeometry({0, 0, 40, 40});
    ui::win32::setBitmapFile(*form.background, plainBitmap(4, 4, Blue));
    form.background->setScaling(ui::Picture::Scaling::Stretched);
    auto& top = form.add<ui::Picture>();
    top.setGeometry({0, 0, 40, 40});
    ui::win32::setBitmapFile(top, framedBitmap());

    {
        const uitest::Rendering opaque(ui::win32::window(form));
        EXPECT_EQ(opaque.at(0, 0), White);
        EXPECT_EQ(opaque.at(1, 1), Red);
        EXPECT_EQ(opaque.at(5, 5), Blue); // beyond the unscaled bitmap
    }
    top.setTransparency(ui::Picture::Transparency::KeyColour);
    {
        const uitest::Rendering keyed(ui::win32::window(form));
        // (0, 0) and (3, 3) belong to the white frame, which equals the key colour; red and green
        // differ from it and are still painted.
        EXPECT_EQ(keyed.at(0, 0), Blue);
        EXPECT_EQ(keyed.at(3, 3), Blue);
        EXPECT_EQ(keyed.at(1, 1), Red);
        EXPECT_EQ(keyed.at(2, 1), Green);
    }
    top.setScaling(ui::Picture::Scaling::Stretched);
    {
        const uitest::Rendering stretched(ui::win32::window(form));
        // Stretched from 4 to 40, each bitmap pixel covers a 10 x 10 block. (5, 5) falls in frame
        // pixel (0, 0), left out as key colour; (12, 12) in red (1, 1); (25, 12) in green (2, 1);
        // (12, 25) in the bitmap's own blue (1, 2); (39, 39) in frame pixel (3, 3).
        EXPECT_EQ(stretched.at(5, 5), Blue);
        EXPECT_EQ(stretched.at(12, 12), Red);
        EXPECT_EQ(stretched.at(25, 12), Green);
        EXPECT_EQ(stretched.at(12, 25), Blue);
        EXPECT_EQ(stretched.at(39, 39), Blue);
    }
    top.hide();
    {
        const uitest::Rendering hidden(ui::win32::window(form));
        // This point was red while the upper picture was shown.
        EXPECT_EQ(hidden.at(12, 12), Blue);
    }
}

class LabelForm : public ui::Form {
public:
    // A single blue pixel stretched over the whole form gives a uniform ground, against which any
    // pixel of the label stands out. The label is added second, so it is painted over it.
    LabelForm()
        : Form({300, 100})
    {
        background = &add<ui::Picture>();
        background->setGeometry({0, 0, 300, 100});
        ui::win32::setBitmapFile(*background, plainBitmap(1, 1, Blue));
        background->setScaling(ui::Picture::Scaling::Stretched);
        label = &add<ui::Label>();
        label->setGeometry({227, 13, 10, 24});
        // Set before the font and the text, so that the resizing they cause keeps the right edge
        // at 227 + 10 = 237, the value the tests expect.
        label->setAlignment(ui::Label::Alignment::Right);
        label->setColour(Aqua);
        label->setFont({"Arial", 19, ui::FontWeight::Regular});
        label->setText("0");
    }
    ui::Picture* background = nullptr;
    ui::Label* label = nullptr;
};

TEST(Win32Label, SizesItselfARightAlignedOneKeepingItsRightEdge)
{
    ui::Application app;
    auto& form = app.createForm<LabelForm>();
    const ui::Rect one = form.label->geometry();
    EXPECT_EQ(one.left + one.width, 237);
    EXPECT_GT(one.width, 0);
    form.label->setText("1234");
    const ui::Rect four = form.label->geometry();
    EXPECT_EQ(four.left + four.width, 237);
    // Four digits should be about four times as wide as one; asking for more than three leaves
    // room for rounding and spacing.
    EXPECT_GT(four.width, 3 * one.width);
    EXPECT_EQ(four.height, one.height);
    form.label->setText("7");
    // The edge must hold when the text gets shorter as well as when it grows.
    EXPECT_EQ(form.label->geometry().left + form.label->geometry().width, 237);

    form.label->setAlignment(ui::Label::Alignment::Left);
    // Read after the change of alignment, since from here on the left edge is the one that must
    // stay.
    const int left = form.label->geometry().left;
    form.label->setText("POD Files Mounted...");
    EXPECT_EQ(form.label->geometry().left, left);
}

// A negative lfHeight: the character height in pixels, as the Qt build's
// pixel sizes; the line is taller than the characters.
TEST(Win32Label, PixelHeightIsTheCharacterHeight)
{
    ui::Application app;
    auto& form = app.createForm<LabelForm>();
    // The bounds allow a line from the character height to one and a half times it, rounded down:
    // 12 to 18, 19 to 28 and 30 to 45 pixels.
    for (const int pixels : {12, 19, 30}) {
        SCOPED_TRACE(pixels);
        form.label->setFont({"Arial", pixels, ui::FontWeight::Regular});
        const int height = form.label->geometry().height;
        EXPECT_GE(height, pixels);
        EXPECT_LE(height, pixels * 3 / 2);
    }
    form.label->setFont({"Arial", 19, ui::FontWeight::Regular});
    const int regular = form.label->textSize().width;
    form.label->setFont({"Arial", 19, ui::FontWeight::Bold});
    form.label->setText("POD Files Mounted...");
    // Bold and regular are compared on the same long text, where the difference in width adds up
    // over many letters. The regular width is measured only after the font is set back.
    const int bold = form.label->textSize().width;
    form.label->setFont({"Arial", 19, ui::FontWeight::Regular});
    EXPECT_GT(bold, form.label->textSize().width);
    EXPECT_GT(regular, 0);
}

TEST(Win32Label, PaintsItsTextInItsColourWithNoBackground)
{
    ui::Application app;
    auto& form = app.createForm<LabelForm>();
    form.label->setText("8888");
    // Taken after the text is set, because the label resizes itself to fit it.
    const ui::Rect place = form.label->geometry();
    const uitest::Rendering rendering(ui::win32::window(form));
    // Counts over the whole form: pixels exactly in the label's colour, pixels that are neither
    // that colour nor the ground, and pixels outside the label that are not the ground. The last
    // count is independent, so one pixel can be in two of them.
    int aqua = 0;
    int other = 0;
    int outside = 0;
    for (int y = 0; y < rendering.height(); ++y) {
        for (int x = 0; x < rendering.width(); ++x) {
            const ui::Colour c = rendering.at(x, y);
            if (c == Aqua)
                ++aqua;
            if (c != Blue && c != Aqua)
                ++other; // smoothed edges of the letters
            if (!place.contains({x, y}) && c != Blue)
                ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
    // Smoothing blends the edges of the letters, so only a modest number of pixels is required to
    // have the exact colour.
    EXPECT_GT(aqua, 20);
    // The label's own rectangle is mostly the background.
    EXPECT_LT(aqua + other, place.width * place.height / 2);
}

} // namespace
