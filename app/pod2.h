#pragma once

// The information window: the title and credit picture, and a return
// button that shows itself while the pointer is over its place.
//
// The names (TForm2, Form2, Image1, Image2, Image1MouseMove, Image2Click) are
// the original form's, kept on purpose, as in the main window (Pod.h). They are
// numbered per window: here Image1 is the title and credit picture and Image2
// the return button, where in the main window Image2 is the save button.

#include "ui/Form.h"

namespace ui {
class Picture;
}

class TForm2 : public ui::Form {
public:
    static constexpr int ClientWidth = 377;
    static constexpr int ClientHeight = 234;

    // Builds the window of the application hidden, with the return button
    // hidden. Sets Form2.
    explicit TForm2(ui::Application& application);
    ~TForm2() override;

    // Handlers, each named after its element and event.
    void Image1MouseMove(ui::Picture* Sender, ui::ShiftState Shift, int X, int Y);
    void Image2Click(ui::Picture* Sender);

    // Elements, from the bottom of the stacking order to the top.
    ui::Picture* Image1 = nullptr; // background with the title and the credit
    ui::Picture* Image2 = nullptr; // the return button, shown while hovered

protected:
    // Other ways of closing the window (a system close command) bring the main
    // window back as the return does, so that the program is never left without
    // a window on the screen.
    void closeEvent() override;
};

extern TForm2* Form2;
