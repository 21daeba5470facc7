#pragma once

// The null backend: the layer's services without any window system, for the
// tests of the layer's own rules (first showing, modal loops, who ends the
// program, activation moments, input routing, painting) and of the program's
// windows on machines without a display. Windows keep what they were told;
// the event loop runs the tasks posted to it; painting is recorded; message
// dialogs are recorded and answered at once. Tests reach all of it here.

#include "ui/Accessibility.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/MessageDialog.h"
#include "ui/Platform.h"
#include "ui/Scale.h"
#include "ui/ScaledPainter.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui::null {

// One drawing operation, in the window's device pixels (the layer's logical
// pixels at LogicalDpi), with the clip it was drawn under.
struct Drawing {
    enum class Kind { Fill, Text, Image };
    Kind kind = Kind::Fill;
    Rect area;   // the rectangle filled, the text's box, the image's target
    Rect clip;   // the clip in force
    Colour colour;
    std::string text;
    Font font;   // its pixel height the device's
    Image image; // the copy drawn
    ImageDrawing::Fit fit = ImageDrawing::Fit::PixelForPixel;
    std::optional<Colour> transparent;
};

// A painter that records what it is asked to draw, scaled as every painter
// of a backend where the layer scales.
class RecordingPainter : public ScaledPainter {
public:
    // clip in device pixels.
    explicit RecordingPainter(Rect clip, Scale scale = Scale());

    const std::vector<Drawing>& drawings() const { return m_drawings; }
    // The colour the last fill covering the device pixel left there, if any.
    std::optional<Colour> colourAt(Point point) const;

protected:
    void saveUnscaled() override;
    void restoreUnscaled() override;
    void clipToUnscaled(const Rect& place) override;
    Rect clipBoundsUnscaled() const override { return m_clip; }
    void fillRectUnscaled(const Rect& place, Colour colour) override;
    void drawTextUnscaled(const Rect& place, std::string_view text, const Font& font, Colour colour) override;
    void drawImageUnscaled(const ImageDrawing& drawing, const Rect& place,
                           std::optional<Colour> transparent) override;

private:
    Rect m_clip;
    std::vector<Rect> m_saved;
    std::vector<Drawing> m_drawings;
};

class NullScrollBar : public ScrollBarDriver {
    ScrollBarClient& m_client;

public:
    explicit NullScrollBar(ScrollBarClient& client) : m_client(client) {}
    ~NullScrollBar() override;

    void setArea(const Rect& area) override { this->area = area; }
    void setVisible(bool visible) override { this->visible = visible; }
    void setRange(int maximum, int page, int value) override;

    // The user moves the bar, as a drag of its thumb would.
    void userScrollsTo(int value) { m_client.scrolledTo(value); }

    Rect area;
    bool visible = false;
    int maximum = 0;
    int page = 0;
    int value = 0;
    int redrawn = 0; // times the bar was told to draw itself anew
};

class NullWindow : public WindowDriver {
    WindowClient& m_client;
    bool m_exitModalLoop = false;

public:
    NullWindow(WindowClient& client, Size size) : m_client(client), size(size) {}
    ~NullWindow() override;

    void setVisible(bool visible) override;
    void move(Point position) override { this->position = position; }
    Size sizeOnScreen() const override { return mapping().toWindow(size); }
    // extentOf() in the font as the window's scale draws it, in logical
    // pixels.
    Size textExtent(const Font& font, std::string_view text) const override;
    void setTitle(const std::string& title) override { this->title = title; }
    void setModal(bool modal) override { this->modal = modal; }
    void runModalLoop() override;
    void exitModalLoop() override { m_exitModalLoop = true; }
    void invalidate(const Rect& area) override { invalid = invalid.united(area); }
    void setMouseCapture(bool captured) override { this->captured = captured; }
    void setFocus() override { focused = true; }
    std::unique_ptr<ScrollBarDriver> newScrollBar(ScrollBarClient& client) override;
    void accessibleEvent(const AccessibleEvent& event) override { accessibleEvents.push_back(event); }

    // What the window system would deliver.
    WindowClient& client() const { return m_client; }
    // The window's mapping at its scale.
    WindowMapping mapping() const { return {platform::scaling(), scale}; }
    // Paints what is invalid (or the whole window), an area in logical
    // pixels, and returns the record, in device pixels.
    RecordingPainter paint(std::optional<Rect> area = std::nullopt);
    NullScrollBar* scrollBar() const { return scrollBars.empty() ? nullptr : scrollBars.front(); }
    // The window moves to a screen of another density, as a window system
    // would report it.
    void changeScale(Scale newScale);

    Size size;
    // Where the screen counts device pixels: LogicalDpi unless a test says otherwise.
    Scale scale;
    Point position;
    std::string title;
    Rect invalid;
    std::vector<NullScrollBar*> scrollBars;
    // What a reader would have been told, in order.
    std::vector<AccessibleEvent> accessibleEvents;
    int showings = 0; // times shown while hidden
    bool visible = false;
    bool modal = false;
    bool inModalLoop = false;
    bool captured = false;
    bool focused = false;
};

// The window behind a form.
NullWindow& window(const Form& form);

// A message dialog that came up.
struct Dialog {
    MessageDialog::Kind kind = MessageDialog::Kind::Information;
    std::string caption;
    std::string text;
    WindowDriver* owner = nullptr;
};

// Every dialog shown since the last clear, in order.
std::vector<Dialog>& dialogs();
// Called while a dialog is up, before it is dismissed (nothing by default).
void setDialogHandler(std::function<void(const Dialog&)> handler);

// Tasks the event loop runs, in order, one at a time: a loop (the
// application's or a modal one) runs them until it is told to end, and
// returns when none is left. Whether the last loop ran dry instead of being
// told to end.
bool lastLoopRanDry();

// The screen forms are centred on; 1024 x 768 unless set.
void setScreenArea(Rect area);
// Where the task bar entry lies, as either window system has it; one a
// window (as Qt's) unless set.
void setTaskBarEntry(TaskBarEntry entry);
// A compiled-in resource, as the program's resources would give it.
void setResource(std::string name, std::string bytes);

// What the null backend answers for the system's colours.
Colour colourOf(SystemColour colour);
// Colours a test gives the system colours named, so that it can tell what
// was drawn in them from any colour of the program's own; the rest keep the
// null backend's own, and an empty map restores those for all.
void setSystemColours(std::map<SystemColour, Colour> colours);
// Text measure of the null backend: every byte half the font's pixel height
// wide (rounded up), lines the pixel height and a quarter high.
Size extentOf(const Font& font, std::string_view text);

} // namespace ui::null
