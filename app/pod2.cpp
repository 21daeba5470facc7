#include "pod2.h"

#include "Pod.h"
#include "TamselResources.h"

#include "ui/Picture.h"

#include <string>

TForm2* Form2 = nullptr;

TForm2::TForm2(ui::Application& application)
    : Form(application, ui::Size{ClientWidth, ClientHeight}, Visibility::Hidden)
{
    Form2 = this;
    // No caption of its own: the task bar shows the application title while this
    // window is open, as it does for the main window, and so does a screen
    // reader, which hears the title and credit from the picture's name.

    Image1 = &add<ui::Picture>();
    Image1->setGeometry({0, 0, 377, 233});
    Image1->setPicture(TamselPictures::InfoBackground);
    Image1->setAccessibleRole(ui::AccessibleRole::Graphic);
    Image1->setAccessibleName(std::string(PodTexts::Caption) + " " + PodTexts::Credit);
    Image1->mouseMoved().add([this](ui::Picture& sender, ui::ShiftState shift, ui::Point at) {
        Image1MouseMove(&sender, shift, at.x, at.y);
    });

    Image2 = &add<ui::Picture>();
    Image2->setGeometry({319, 184, 50, 41});
    Image2->setPicture(TamselPictures::ReturnButton);
    Image2->clicked().add([this](ui::Picture& sender, ui::Point) { Image2Click(&sender); });
    Image2->setAccessibleRole(ui::AccessibleRole::PushButton);
    Image2->setAccessibleName(PodTexts::ReturnButton);
    // The background shows the button's place in its plain look at all times;
    // the picture only lights it under the pointer. A reader finds it there
    // whenever the window is open.
    Image2->setAvailability(ui::Element::Availability::WhileFormShown);
    Image2->hide();
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::Image1MouseMove(ui::Picture*, ui::ShiftState, int X, int Y)
{
    if (X > 318 && Y > 184 && X < 360 && Y < 217)
        Image2->show();
    if (X < 319 || X > 359 || Y < 185 || Y > 216)
        Image2->hide();
}

void TForm2::Image2Click(ui::Picture*)
{
    Image2->hide();
    Form1->show();
    close();
}

void TForm2::closeEvent()
{
    Image2->hide();
    if (Form1 && Form1->isHidden())
        Form1->show();
    Form::closeEvent();
}
