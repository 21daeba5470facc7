#pragma once

// What a backend provides: one driver class per element, made by the factories
// below, which each platform defines exactly once (ui/qt/ for Qt; a Win32
// backend would define them again in ui/win32/). The build picks the platform by
// the files it compiles. Elements hold their driver and tell it what to show;
// the driver translates the window system's events into calls of the element's
// handle...() functions and paints what the element describes.

#include "ui/Geometry.h"
#include "ui/MessageDialog.h"
#include "ui/Resources.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class Application;
class Form;
class Label;
class Picture;
class StringGrid;

class ApplicationDriver {
public:
    virtual ~ApplicationDriver() = default;
    virtual void setTitle(const std::string& title) = 0;
    // Runs the event loop until quit().
    virtual void run() = 0;
    virtual void quit() = 0;
};

class FormDriver {
public:
    virtual ~FormDriver() = default;
    // Showing also raises the window and gives it the window system's focus.
    virtual void setVisible(bool visible) = 0;
    virtual void move(Point position) = 0;
    // The area of the primary screen, where forms are centred.
    virtual Rect screenArea() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // Modal over the application's other windows while it runs a modal loop.
    virtual void setModal(bool modal) = 0;
    // Runs a nested event loop until exitModalLoop().
    virtual void runModalLoop() = 0;
    virtual void exitModalLoop() = 0;
    // Called after each activation has run the form's handler, for observers.
    virtual void activated() = 0;
};

// What every element's driver does.
class ElementDriver {
public:
    virtual ~ElementDriver() = default;
    virtual void setGeometry(Rect geometry) = 0;
    virtual void setVisible(bool visible) = 0;
    // Paints the element again from what it describes.
    virtual void update() = 0;
};

class PictureDriver : public ElementDriver {
public:
    virtual void setPicture(PictureResource picture) = 0;
    virtual Size pictureSize() const = 0;
    virtual std::optional<Colour> pixel(Point position) const = 0;
    // The element's scaling or transparency changed.
    virtual void lookChanged() = 0;
    // Called after a click has run the element's handler, for observers.
    virtual void clicked(Point position) = 0;
    virtual void mouseMoved(Point position) = 0;
};

class LabelDriver : public ElementDriver {
public:
    virtual void setFont(const Font& font) = 0;
    // The width and height the text takes in the label's font.
    virtual Size textExtent(std::string_view text) const = 0;
};

class StringGridDriver : public ElementDriver {
public:
    virtual void setFont(const Font& font) = 0;
    virtual void setFocus() = 0;
    // The scroll bar must follow the grid's rows and top row.
    virtual void scrollChanged() = 0;
    // Called after the element's state or handler, for observers.
    virtual void currentRowChanged(int row) = 0;
    virtual void doubleClicked() = 0;
};

namespace platform {

// A null program name reuses an application object that exists already (tests).
std::unique_ptr<ApplicationDriver> newApplicationDriver(Application& application, const char* programName);
std::unique_ptr<FormDriver> newFormDriver(Form& form);
std::unique_ptr<PictureDriver> newPictureDriver(Picture& picture, FormDriver& parent);
std::unique_ptr<LabelDriver> newLabelDriver(Label& label, FormDriver& parent);
std::unique_ptr<StringGridDriver> newStringGridDriver(StringGrid& grid, FormDriver& parent);

// The message dialog, modal over the whole application; returns when dismissed.
void showMessageDialog(MessageDialog::Kind kind, const std::string& caption, const std::string& text);
// Ends any mouse capture, so that an error box never finds the mouse held.
void releaseMouseCapture();
// The program's name as the platform knows it, the error box's caption when no
// Application exists.
std::string applicationName();

} // namespace platform
} // namespace ui
