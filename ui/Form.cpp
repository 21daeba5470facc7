/*
 * Runs one window and its elements: it keeps them in bottom-to-top order, paints them and passes
 * them the mouse in their own coordinates. The window's reports arrive in the noexcept functions
 * from paint() on, and each does its work inside Application::dispatch(). The mouse functions
 * share m_mouseGrab and m_heldButtons: a press sets them, and until the last button is up
 * mouseTarget() answers the grabbing element instead of the one under the pointer. Showing and
 * hiding go through setVisible(), which keeps the driver, the application and a running modal loop
 * in step.
 */
#include "ui/Form.h"

#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/Painter.h"

#include <algorithm>
#include <stdexcept>

namespace ui {
namespace {

MouseButtons heldBy(MouseButton button)
{
    switch (button) {
    case MouseButton::Left: return MouseButtons::Left;
    case MouseButton::Right: return MouseButtons::Right;
    case MouseButton::Middle: return MouseButtons::Middle;
    case MouseButton::Other: break;
    }
    return MouseButtons::None;
}

// Left and Right held are 3; without Right, 1 is left. Other has no flag, so taking it away
// changes nothing.
MouseButtons without(MouseButtons held, MouseButton button)
{
    return static_cast<MouseButtons>(static_cast<unsigned>(held) & ~static_cast<unsigned>(heldBy(button)));
}

} // namespace

Form::Form(Application& application, Size clientSize, Visibility atCreation)
    : m_application(application)
    , m_clientSize(clientSize)
    , m_visibilityAtCreation(atCreation)
{
    m_driver = platform::newWindowDriver(*this, clientSize);
}

Form::~Form()
{
    m_application.formDestroyed(*this);
    // The tree follows the elements: it goes first.
    m_accessibility.reset();
    // Both point into m_elements, so they are cleared before the elements they name are destroyed.
    m_mouseGrab = nullptr;
    m_focus = nullptr;
    m_elements.clear();
}

std::shared_ptr<Accessibility> Form::accessibility() noexcept
{
    if (!m_accessibility) {
        try {
            m_accessibility = std::make_shared<Accessibility>(*this);
        } catch (...) {
            // m_accessibility is still empty here, so the next call tries again.
            return nullptr;
        }
    }
    return m_accessibility;
}

void Form::setCaption(std::string caption)
{
    m_caption = std::move(caption);
    // A hidden form needs no call: setVisible() sets the title at the next showing.
    if (m_visible)
        m_driver->setTitle(windowTitle());
}

std::string Form::windowTitle() const
{
    if (platform::taskBarEntry() == TaskBarEntry::ApplicationWindow && !m_caption.empty())
        return m_caption;
    return m_application.title();
}

void Form::setVisible(bool visible)
{
    const bool wasVisible = m_visible;
    if (visible && !m_placed)
        placeAtScreenCentre();
    if (visible)
        m_driver->setTitle(windowTitle());
    else
        releaseMouse();
    m_visible = visible;
    m_driver->setVisible(visible);

    if (visible) {
        m_application.formShown(*this);
    } else if (wasVisible) {
        // When a modal form is closed through close(), closeEvent() has already made this call, so
        // the driver gets it twice.
        if (m_modal)
            m_driver->exitModalLoop();
        m_application.formHidden(*this);
    }
}

void Form::move(Point position)
{
    m_position = position;
    m_driver->move(position);
}

void Form::close()
{
    closeEvent();
    hide();
}

void Form::closeEvent()
{
    if (m_application.mainForm() == this)
        m_application.terminate();
    if (m_modal)
        m_driver->exitModalLoop();
}

void Form::showModal()
{
    if (m_visible)
        throw std::logic_error("Cannot make a visible window modal");
    if (m_application.terminated())
        return;

    // Set before show(), so that a close from the activation handler already takes the modal path.
    m_modal = true;
    m_application.beginModal(*this);
    m_driver->setModal(true);
    show();
    // The activation handler may already have closed the form or asked to end.
    if (m_visible && !m_application.terminated())
        m_driver->runModalLoop();
    // Cleared before hide(), which would otherwise end a loop that is no longer running. The form
    // is still visible here when termination, not closing, ended the wait.
    m_modal = false;
    m_application.endModal(*this);
    if (m_visible)
        hide();
    m_driver->setModal(false);
}

void Form::setFocus(Element& element)
{
    m_focus = &element;
    m_driver->setFocus();
    m_focusChanged.notify(*this);
}

void Form::invalidate(const Rect& area) const
{
    // Elements may reach beyond the window; only the part inside it is passed on, and nothing at
    // all when none is left.
    const Rect visible = area.intersected({0, 0, m_clientSize.width, m_clientSize.height});
    if (!visible.isEmpty())
        m_driver->invalidate(visible);
}

Element* Form::elementAt(Point position) const
{
    // Searches from the back because later elements lie above earlier ones.
    const auto found = std::find_if(m_elements.rbegin(), m_elements.rend(), [&](const auto& element) {
        return !element->isHidden() && element->geometry().contains(position);
    });
    return found == m_elements.rend() ? nullptr : found->get();
}

void Form::activate()
{
    m_activated.notify(*this);
}

void Form::placeAtScreenCentre()
{
    const Rect area = platform::screenArea();
    // m_placed stays false, so the next showing tries to centre the form again.
    if (area.isEmpty())
        return;
    const Size size = m_driver->sizeOnScreen();
    // On a 1920 x 1080 area, an 800 x 600 window gets left 560 and top 240. A window larger than
    // the area would get a negative offset; 0 keeps its top-left corner on the screen.
    const int left = std::max(0, (area.width - size.width) / 2);
    const int top = std::max(0, (area.height - size.height) / 2);
    move(area.topLeft() + Point{left, top});
    m_placed = true;
}

void Form::elementShownOrHidden(Element& element)
{
    // Observers run first and may change the element again, so its state is read only after them.
    m_elementVisibilityChanged.notify(element);
    if (!element.isHidden())
        return;
    // A hidden element takes no input: it lets go of the mouse and the keys.
    if (m_mouseGrab == &element)
        releaseMouse();
    if (m_focus == &element) {
        m_focus = nullptr;
        m_focusChanged.notify(*this);
    }
}

void Form::releaseMouse()
{
    // Remembered before the grab is cleared, so that the driver is told only when there was a
    // capture to end. Should the driver answer with mouseCaptureLost(), that finds no grab and
    // tells no element.
    const bool captured = m_mouseGrab != nullptr;
    m_mouseGrab = nullptr;
    m_heldButtons = MouseButtons::None;
    if (captured)
        m_driver->setMouseCapture(false);
}

Element* Form::mouseTarget(Point position) const
{
    return m_mouseGrab ? m_mouseGrab : elementAt(position);
}

void Form::paint(Painter& painter, const Rect& dirty) noexcept
{
    Application::dispatch([&] { paintElements(painter, dirty); }, Application::ErrorBox::AfterThisEvent);
}

void Form::paintElements(Painter& painter, const Rect& dirty) const
{
    // What lies below the topmost element that covers the whole area opaquely
    // would be painted over: start there.
    auto first = m_elements.begin();
    bool covered = false;
    // Runs to the end rather than stopping at the first match, since the last match is the
    // topmost.
    for (auto it = m_elements.begin(); it != m_elements.end(); ++it) {
        const Element& element = **it;
        if (!element.isHidden() && element.isOpaque() && element.geometry().contains(dirty)) {
            first = it;
            covered = true;
        }
    }
    // With a covering element the background would be painted over; without one, gaps between
    // elements need it.
    if (!covered)
        painter.fillRect(dirty, platform::systemColour(SystemColour::ButtonFace));
    for (auto it = first; it != m_elements.end(); ++it) {
        const Element& element = **it;
        const Rect place = element.geometry();
        const Rect area = place.intersected(dirty);
        if (element.isHidden() || area.isEmpty())
            continue;
        PainterState state(painter);
        painter.translate(place.topLeft());
        // The clip is in the element's coordinates, as the origin has just moved. An element of
        // 100 x 50 at (10, 20) with (0, 0, 30, 30) dirty has the area (10, 20, 20, 10) and is
        // clipped to (0, 0, 20, 10).
        painter.clipTo(area.translated({-place.left, -place.top}));
        element.paint(painter);
    }
}

void Form::mousePress(MouseButton button, ShiftState shift, Point position, int clickCount) noexcept
{
    Application::dispatch([&] {
        Element* target = mouseTarget(position);
        if (!target)
            return;
        // Only the first press takes the mouse; a second button goes to the same element through
        // mouseTarget(). A press where no element lies has returned above and leaves no trace.
        if (!m_mouseGrab) {
            m_mouseGrab = target;
            m_driver->setMouseCapture(true);
        }
        m_heldButtons = m_heldButtons | heldBy(button);
        // Focus moves before the press is delivered, so the element's handler already finds
        // hasFocus() true.
        if (target->takesFocus() && m_focus != target)
            setFocus(*target);
        target->mousePress(button, shift, position - target->geometry().topLeft(), clickCount);
    });
}

void Form::mouseRelease(MouseButton button, ShiftState shift, Point position) noexcept
{
    Application::dispatch([&] {
        // Looked up before releaseMouse() drops the grab, so the pressed element gets its release
        // even when the pointer has left it.
        Element* target = mouseTarget(position);
        m_heldButtons = without(m_heldButtons, button);
        if (m_heldButtons == MouseButtons::None)
            releaseMouse();
        if (target)
            target->mouseRelease(button, shift, position - target->geometry().topLeft());
    });
}

void Form::mouseMove(MouseButtons held, ShiftState shift, Point position) noexcept
{
    Application::dispatch([&] {
        if (Element* target = mouseTarget(position))
            target->mouseMove(held, shift, position - target->geometry().topLeft());
    });
}

void Form::mouseCaptureLost() noexcept
{
    Application::dispatch([&] {
        // The grab is cleared before the element hears of the loss, so its handler meets a form
        // without a press. The driver is not called, because the capture is already gone.
        Element* grab = m_mouseGrab;
        m_mouseGrab = nullptr;
        m_heldButtons = MouseButtons::None;
        if (grab)
            grab->mouseCaptureLost();
    });
}

void Form::wheel(int delta, ShiftState shift, Point position) noexcept
{
    Application::dispatch([&] {
        // The wheel follows the pointer or the grab, not the keyboard focus as keys do.
        if (Element* target = mouseTarget(position))
            target->wheel(delta, shift);
    });
}

void Form::keyPress(Key key, ShiftState shift) noexcept
{
    Application::dispatch([&] {
        // Hiding an element takes its focus away, but setFocus() also accepts a hidden one, hence
        // the second test.
        if (m_focus && !m_focus->isHidden())
            m_focus->keyPress(key, shift);
    });
}

void Form::closeRequested() noexcept
{
    Application::dispatch([&] { close(); });
}

void Form::scaleChanged() noexcept
{
    Application::dispatch([&] {
        // Hidden elements are told too, so they are up to date when shown later.
        for (const auto& element : m_elements)
            element->scaleChanged();
    });
}

} // namespace ui
