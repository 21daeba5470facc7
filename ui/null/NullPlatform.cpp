// The null backend: the layer's services kept in memory (NullPlatform.h).

#include "ui/null/NullPlatform.h"

#include "ui/Image.h"

#include <deque>
#include <map>

namespace ui {
namespace null {
namespace {

struct State {
    std::deque<std::function<void()>> tasks;
    std::vector<Dialog> dialogs;
    std::function<void(const Dialog&)> dialogHandler;
    std::map<std::string, std::string, std::less<>> resources;
    std::vector<NullWindow*> windows;
    Rect screen{0, 0, 1024, 768};
    TaskBarEntry taskBarEntry = TaskBarEntry::PerWindow;
    std::map<SystemColour, Colour> systemColours;
    bool lastLoopRanDry = false;
    bool quit = false;
};

State& state()
{
    static State s;
    return s;
}

// Runs posted tasks until done() holds; false when the tasks ran out first.
bool runTasks(const std::function<bool()>& done)
{
    State& s = state();
    while (!done()) {
        if (s.tasks.empty()) {
            s.lastLoopRanDry = true;
            return false;
        }
        std::function<void()> task = std::move(s.tasks.front());
        s.tasks.pop_front();
        task();
    }
    s.lastLoopRanDry = false;
    return true;
}

class NullApplication : public ApplicationDriver {
public:
    NullApplication() { state().quit = false; }
    ~NullApplication() override { state().tasks.clear(); }

    void run() override
    {
        runTasks([] { return state().quit; });
    }
    void quit() override { state().quit = true; }
    void post(std::function<void()> task) override { state().tasks.push_back(std::move(task)); }
};

} // namespace

RecordingPainter::RecordingPainter(Rect clip, Scale scale)
    : ScaledPainter(scale)
    , m_clip(clip)
{
}

std::optional<Colour> RecordingPainter::colourAt(Point point) const
{
    std::optional<Colour> colour;
    for (const Drawing& drawing : m_drawings) {
        if (drawing.kind == Drawing::Kind::Fill && drawing.area.intersected(drawing.clip).contains(point))
            colour = drawing.colour;
    }
    return colour;
}

void RecordingPainter::saveUnscaled()
{
    m_saved.push_back(m_clip);
}

void RecordingPainter::restoreUnscaled()
{
    if (m_saved.empty())
        return;
    m_clip = m_saved.back();
    m_saved.pop_back();
}

void RecordingPainter::clipToUnscaled(const Rect& place)
{
    m_clip = m_clip.intersected(place);
}

void RecordingPainter::fillRectUnscaled(const Rect& place, Colour colour)
{
    Drawing drawing;
    drawing.kind = Drawing::Kind::Fill;
    drawing.area = place;
    drawing.clip = m_clip;
    drawing.colour = colour;
    m_drawings.push_back(std::move(drawing));
}

void RecordingPainter::drawTextUnscaled(const Rect& place, std::string_view text, const Font& font, Colour colour)
{
    Drawing drawing;
    drawing.kind = Drawing::Kind::Text;
    drawing.area = place;
    drawing.clip = m_clip;
    drawing.colour = colour;
    drawing.text = std::string(text);
    drawing.font = scale().toDevice(font);
    m_drawings.push_back(std::move(drawing));
}

void RecordingPainter::drawImageUnscaled(const ImageDrawing& image, const Rect& place,
                                         std::optional<Colour> transparent)
{
    Drawing drawing;
    drawing.kind = Drawing::Kind::Image;
    drawing.area = place;
    drawing.clip = m_clip;
    drawing.image = image.copy;
    drawing.fit = image.fit;
    drawing.transparent = transparent;
    m_drawings.push_back(std::move(drawing));
}

NullScrollBar::~NullScrollBar()
{
    for (NullWindow* window : state().windows)
        std::erase(window->scrollBars, this);
}

void NullScrollBar::setRange(int maximum, int page, int value)
{
    this->maximum = maximum;
    this->page = page;
    this->value = value;
    ++redrawn;
}

NullWindow::~NullWindow()
{
    std::erase(state().windows, this);
}

void NullWindow::setVisible(bool visible)
{
    if (visible && !this->visible)
        ++showings;
    this->visible = visible;
    if (!visible)
        focused = false;
}

void NullWindow::runModalLoop()
{
    m_exitModalLoop = false;
    inModalLoop = true;
    runTasks([this] { return m_exitModalLoop || state().quit; });
    inModalLoop = false;
}

std::unique_ptr<ScrollBarDriver> NullWindow::newScrollBar(ScrollBarClient& client)
{
    auto bar = std::make_unique<NullScrollBar>(client);
    scrollBars.push_back(bar.get());
    return bar;
}

Size NullWindow::textExtent(const Font& font, std::string_view text) const
{
    return mapping().extentFromDevice(extentOf(mapping().density().toDevice(font), text));
}

void NullWindow::changeScale(Scale newScale)
{
    scale = newScale;
    m_client.scaleChanged();
}

RecordingPainter NullWindow::paint(std::optional<Rect> area)
{
    const Rect dirty = area ? *area : (invalid.isEmpty() ? Rect{0, 0, size.width, size.height} : invalid);
    invalid = {};
    const WindowMapping onScreen = mapping();
    RecordingPainter painter(onScreen.toWindow(dirty), onScreen.paintScale());
    m_client.paint(painter, onScreen.fromWindow(onScreen.toWindow(dirty)));
    return painter;
}

NullWindow& window(const Form& form)
{
    return static_cast<NullWindow&>(form.driver());
}

std::vector<Dialog>& dialogs()
{
    return state().dialogs;
}

void setDialogHandler(std::function<void(const Dialog&)> handler)
{
    state().dialogHandler = std::move(handler);
}

bool lastLoopRanDry()
{
    return state().lastLoopRanDry;
}

void setScreenArea(Rect area)
{
    state().screen = area;
}

void setTaskBarEntry(TaskBarEntry entry)
{
    state().taskBarEntry = entry;
}

void setResource(std::string name, std::string bytes)
{
    state().resources[std::move(name)] = std::move(bytes);
}

void setSystemColours(std::map<SystemColour, Colour> colours)
{
    state().systemColours = std::move(colours);
}

Colour colourOf(SystemColour colour)
{
    const auto& chosen = state().systemColours;
    if (const auto found = chosen.find(colour); found != chosen.end())
        return found->second;
    switch (colour) {
    case SystemColour::ButtonFace: return {212, 208, 200};
    case SystemColour::WindowText: return {0, 0, 0};
    case SystemColour::Highlight: return {10, 36, 106};
    case SystemColour::HighlightedText: return {255, 255, 255};
    case SystemColour::EdgeShadow: return {128, 128, 128};
    case SystemColour::EdgeHighlight: return {255, 255, 255};
    case SystemColour::EdgeDarkShadow: return {64, 64, 64};
    case SystemColour::EdgeLight: return {212, 208, 200};
    }
    return {};
}

Size extentOf(const Font& font, std::string_view text)
{
    const int advance = (font.pixelHeight + 1) / 2;
    return {static_cast<int>(text.size()) * advance, font.pixelHeight + font.pixelHeight / 4};
}

} // namespace null

std::unique_ptr<ApplicationDriver> platform::newApplicationDriver(ApplicationClient&, const char*)
{
    return std::make_unique<null::NullApplication>();
}

std::unique_ptr<WindowDriver> platform::newWindowDriver(WindowClient& client, Size clientSize)
{
    auto window = std::make_unique<null::NullWindow>(client, clientSize);
    null::state().windows.push_back(window.get());
    return window;
}

// As Win32: a test sets a window's density, and the layer scales it.
Scaling platform::scaling()
{
    return Scaling::ByLayer;
}

Rect platform::screenArea()
{
    return null::state().screen;
}

void platform::showMessageDialog(MessageDialog::Kind kind, const std::string& caption, const std::string& text,
                                 WindowDriver* owner)
{
    null::Dialog dialog{kind, caption, text, owner};
    null::state().dialogs.push_back(dialog);
    if (null::state().dialogHandler)
        null::state().dialogHandler(dialog);
}

Colour platform::systemColour(SystemColour colour)
{
    return null::colourOf(colour);
}

const CharacterSet& platform::characterSet()
{
    return CharacterSet::windows1252();
}

std::string_view platform::resourceBytes(std::string_view name)
{
    const auto& resources = null::state().resources;
    const auto found = resources.find(name);
    return found == resources.end() ? std::string_view() : std::string_view(found->second);
}

std::optional<std::string> platform::addFont(std::string_view fontFile)
{
    if (fontFile.empty())
        return std::nullopt;
    return "Null Sans";
}

bool platform::hasFontFamily(std::string_view)
{
    return false;
}

std::string platform::programName()
{
    return "null";
}

TaskBarEntry platform::taskBarEntry()
{
    return null::state().taskBarEntry;
}

} // namespace ui
