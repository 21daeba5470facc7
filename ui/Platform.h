#pragma once

// What a backend provides: services, not elements. A backend gives windows
// (WindowDriver: create, place, show, hide, name, modal loops, repaint, the
// mouse and the keyboard focus, text measured at the window's scale, and
// native scroll bars on them), one painter per paint (Painter.h), the
// message dialog, the screen,
// the system's colours and character set, and the program's compiled-in
// resources. The elements (Picture, Label, StringGrid) are written once on top
// of these and paint themselves; no backend knows them.
//
// Each backend defines the factories and functions of ui::platform exactly
// once (ui/qt/, ui/win32/, and ui/null/ for tests without any window system);
// the build picks the backend by the folder it compiles.
//
// Everything a window reports reaches the layer through its WindowClient, in
// the window's client coordinates and the layer's logical pixels (Scale.h;
// the window driver maps them through its WindowMapping, Scale.h, and
// the painter is a ScaledPainter where the layer scales), normalised:
// the wheel in units of 1/WheelNotch, the second press of a double-click
// marked as such, the held buttons with every move.

#include "ui/CharacterSet.h"
#include "ui/Geometry.h"
#include "ui/MessageDialog.h"
#include "ui/Scale.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class Accessibility;
struct AccessibleEvent;
class Painter;

// What a window reports. Form implements it; every call goes through the
// layer's one dispatch point, so nothing thrown ever reaches a window system.
class WindowClient {
public:
    virtual ~WindowClient() = default;

    // Paints the dirty area, which the painter is clipped to.
    virtual void paint(Painter& painter, const Rect& dirty) noexcept = 0;
    // clickCount is 2 for the second press of a double-click, else 1.
    virtual void mousePress(MouseButton button, ShiftState shift, Point position, int clickCount) noexcept = 0;
    virtual void mouseRelease(MouseButton button, ShiftState shift, Point position) noexcept = 0;
    virtual void mouseMove(MouseButtons held, ShiftState shift, Point position) noexcept = 0;
    // The window lost the mouse it had captured, to another window or program.
    virtual void mouseCaptureLost() noexcept = 0;
    // delta in units of 1/WheelNotch of a notch, positive away from the user.
    virtual void wheel(int delta, ShiftState shift, Point position) noexcept = 0;
    virtual void keyPress(Key key, ShiftState shift) noexcept = 0;
    // The window system's close command (a task bar's Close, Alt+F4).
    virtual void closeRequested() noexcept = 0;
    // What the window shows, for assistive technology (Accessibility.h),
    // made when first asked for; nothing when it cannot be made.
    virtual std::shared_ptr<Accessibility> accessibility() noexcept { return nullptr; }
    // The window moved to a screen of another density: what was measured in
    // its device pixels (texts) must be measured again. The window is painted
    // anew after it.
    virtual void scaleChanged() noexcept = 0;
};

// What a native scroll bar reports.
class ScrollBarClient {
public:
    virtual ~ScrollBarClient() = default;
    // The user moved the bar to value. Through the dispatch point.
    virtual void scrolledTo(int value) noexcept = 0;
};

// The window system's own vertical scroll bar, a control on a window.
class ScrollBarDriver {
public:
    virtual ~ScrollBarDriver() = default;
    // Where the bar may lie, in the window's client coordinates. The bar takes
    // the platform's width for it, at the area's right edge; what it leaves of
    // the area is the window's to paint.
    virtual void setArea(const Rect& area) = 0;
    virtual void setVisible(bool visible) = 0;
    // Range 0 to maximum, page rows a page, at value. The bar is drawn anew.
    virtual void setRange(int maximum, int page, int value) = 0;
};

// A top-level window of the window system: borderless, of a fixed client size,
// owned by the application.
class WindowDriver {
public:
    virtual ~WindowDriver() = default;

    // Showing also raises the window and gives it the window system's focus.
    virtual void setVisible(bool visible) = 0;
    // Places the window's top-left corner, in the screen's coordinates
    // (platform::scaling()).
    virtual void move(Point position) = 0;
    // The window's size in the screen's coordinates: its client size, times
    // its scale where the layer scales (platform::scaling()).
    virtual Size sizeOnScreen() const = 0;
    // The width and height a line of text takes in the font on this window,
    // in logical pixels: measured in the font as the window's scale draws it,
    // rounded up, so that a box of that size holds the text as drawn.
    virtual Size textExtent(const Font& font, std::string_view text) const = 0;
    // The window's name for the window system (a task bar, a window list).
    virtual void setTitle(const std::string& title) = 0;
    // Modal over the application's other windows while it runs a modal loop.
    virtual void setModal(bool modal) = 0;
    // Runs a nested event loop until exitModalLoop() or the end of the program.
    virtual void runModalLoop() = 0;
    virtual void exitModalLoop() = 0;
    // The area must be painted again; the client's paint() will be called.
    virtual void invalidate(const Rect& area) = 0;
    // While captured, the mouse reports to this window wherever the pointer is.
    virtual void setMouseCapture(bool captured) = 0;
    // Keys go to this window.
    virtual void setFocus() = 0;
    virtual std::unique_ptr<ScrollBarDriver> newScrollBar(ScrollBarClient& client) = 0;
    // Something a reader follows changed on the window (Accessibility.h);
    // a backend that publishes the tree tells the window system. Only once
    // the window's client made its tree.
    virtual void accessibleEvent(const AccessibleEvent&) {}
};

// What a backend sees of the application.
class ApplicationClient {
public:
    virtual ~ApplicationClient() = default;
    // Calls handler through the layer's one dispatch point.
    virtual void runDispatched(const std::function<void()>& handler) noexcept = 0;
    // The window system's close command to the application: closes the main form.
    virtual void closeMainForm() noexcept = 0;
    // The window of the layer's active form while it is shown, if any.
    virtual WindowDriver* activeWindow() const noexcept = 0;
};

class ApplicationDriver {
public:
    virtual ~ApplicationDriver() = default;
    // Runs the event loop until quit().
    virtual void run() = 0;
    virtual void quit() = 0;
    // Calls task from the event loop, after what it is handling now.
    virtual void post(std::function<void()> task) = 0;
    // The application's name for the window system, where the application
    // has a window of its own (TaskBarEntry::ApplicationWindow).
    virtual void setTitle(const std::string& /*title*/) {}
};

// The colours the layer takes from the system.
enum class SystemColour {
    ButtonFace,      // a form's face
    WindowText,      // text on a window
    Highlight,       // selected rows
    HighlightedText, // text on them
    EdgeShadow,      // a sunken edge: the outer line, top and left
    EdgeHighlight,   // the outer line, bottom and right
    EdgeDarkShadow,  // the inner line, top and left
    EdgeLight,       // the inner line, bottom and right
};

// Where the window system shows the program's task bar entry: on a window
// of each form's own, which then goes by the application title, or on a
// window of the application's (VCL's Application.Handle), which carries the
// title and leaves each form free to go by its caption.
enum class TaskBarEntry { PerWindow, ApplicationWindow };

namespace platform {

TaskBarEntry taskBarEntry();

// The program's name is all a backend is given: no command line, so none of a
// toolkit's own options can change the program. An application object of the
// toolkit's that exists already (a test's) is used as it is.
std::unique_ptr<ApplicationDriver> newApplicationDriver(ApplicationClient& client, const char* programName);
std::unique_ptr<WindowDriver> newWindowDriver(WindowClient& client, Size clientSize);

// Who scales the windows to their screens' density on this backend: the
// layer, where the window system counts device pixels, or the window system.
// Screen coordinates (screenArea(), WindowDriver::move() and sizeOnScreen())
// and the window system's client coordinates are the device's pixels under
// Scaling::ByLayer, the window system's own scaled ones under
// Scaling::ByWindowSystem.
Scaling scaling();
// The area of the primary screen, where forms are centred, in the screen's
// coordinates (scaling()).
Rect screenArea();
// Modal over the whole application, centred on the screen; returns when
// dismissed, however that was. Owned by the given window, when there is one.
void showMessageDialog(MessageDialog::Kind kind, const std::string& caption, const std::string& text,
                       WindowDriver* owner);
Colour systemColour(SystemColour colour);
// The set the layer's texts are in.
const CharacterSet& characterSet();
// The bytes of a compiled-in resource (Resources.h), alive as long as the
// program; empty when there is none.
std::string_view resourceBytes(std::string_view name);
// Makes a font file's faces available to painting and measuring; the family
// name, or nothing when it cannot be registered.
std::optional<std::string> addFont(std::string_view fontFile);
// Whether the system has a face of the family itself, beside the program's.
bool hasFontFamily(std::string_view family);
// The program's name as the platform gives it, in the layer's character set,
// for an error box shown while no Application exists.
std::string programName();

} // namespace platform
} // namespace ui
