#pragma once

#include "ui/Element.h"
#include "ui/Geometry.h"
#include "ui/Notifier.h"
#include "ui/Platform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Application;

// A borderless top-level window of fixed size (VCL's TForm with BorderStyle
// bsNone and Position poScreenCenter). The client area is the whole window. It
// owns its elements, paints them bottom first and routes the window's input to
// them: the mouse to the topmost shown element under the pointer, which keeps
// it from a press until every button is released; keys to the element with the
// keyboard focus, which an element that takes it gets when pressed.
//
// The caption names the form. For the window system (a task bar, a window
// list) a form goes by its caption where the application's own window
// carries the task bar entry (platform::taskBarEntry()); where each window
// is an entry of its own, and for a form without caption, it goes by the
// application title, as the program's task bar entry does.
//
// A form is made with the Application it belongs to.
//
// Showing a form makes it the layer's active form; becoming the active form after
// another form (or none) was is the activation event, and only that: message boxes
// and focus changes reported by the window system do not count. See Application.
class Form : private WindowClient {
public:
    enum class Visibility { Hidden, Shown };

    // A form of the given client size, of the application. With Visibility::Shown
    // it is shown at the end of its creation by Application::createForm().
    Form(Application& application, Size clientSize, Visibility atCreation = Visibility::Hidden);
    ~Form() override;

    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Application& application() const { return m_application; }
    Size clientSize() const { return m_clientSize; }
    Visibility visibilityAtCreation() const { return m_visibilityAtCreation; }
    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);
    // The name the window system shows for the form's window.
    std::string windowTitle() const;

    // Makes an element of type T on this form, which owns it; it lies above the
    // elements made before it.
    template <typename T, typename... Args>
    T& add(Args&&... args)
    {
        auto element = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& made = *element;
        m_elements.push_back(std::move(element));
        m_elementAdded.notify(made);
        return made;
    }
    // Bottom first.
    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }

    // The events. The activation comes through the dispatch point.
    Notifier<Form&>& activated() { return m_activated; }
    Notifier<Element&>& elementAdded() { return m_elementAdded; }
    Notifier<Element&>& elementVisibilityChanged() { return m_elementVisibilityChanged; }
    // The keyboard focus moved to another element, or to none.
    Notifier<Form&>& focusChanged() { return m_focusChanged; }

    // The first showing places the form at ((screen - size) / 2), each at least 0,
    // in the screen's coordinates (the window's size there, which a scale
    // enlarges); later showings keep that place.
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    bool isHidden() const { return !m_visible; }
    // The top-left corner in the screen's coordinates (platform::screenArea()).
    Point position() const { return m_position; }
    void move(Point position);

    // Closes the form, as the window system's close command does too: closing
    // the main form is a termination request, closing a modal form ends its modal
    // loop; then the form is hidden.
    void close();

    // Shows the form modally: its own nested event loop runs until the form is
    // closed or hidden, or termination is requested (then the form is hidden as if
    // cancelled). Throws std::logic_error when the form is already shown.
    void showModal();
    bool isModal() const { return m_modal; }

    // The element with the keyboard focus, if any.
    Element* focusElement() const { return m_focus; }
    // Gives an element on this form the keyboard focus.
    void setFocus(Element& element);

    // The area, in client coordinates, must be painted again.
    void invalidate(const Rect& area) const;
    // The topmost shown element under the point, if any.
    Element* elementAt(Point position) const;

    // For backends' tests and the layer's own use.
    WindowDriver& driver() const { return *m_driver; }

    // The form's tree for assistive technology, made on first demand and kept
    // as long as the form; nothing when it cannot be made.
    std::shared_ptr<Accessibility> accessibility() noexcept override;

protected:
    // What closing does before the form is hidden; a form that overrides it calls
    // this one too.
    virtual void closeEvent();

private:
    friend class Application;
    friend class Element;

    // WindowClient: what the window reports, each through the dispatch point.
    void paint(Painter& painter, const Rect& dirty) noexcept override;
    void mousePress(MouseButton button, ShiftState shift, Point position, int clickCount) noexcept override;
    void mouseRelease(MouseButton button, ShiftState shift, Point position) noexcept override;
    void mouseMove(MouseButtons held, ShiftState shift, Point position) noexcept override;
    void mouseCaptureLost() noexcept override;
    void wheel(int delta, ShiftState shift, Point position) noexcept override;
    void keyPress(Key key, ShiftState shift) noexcept override;
    void closeRequested() noexcept override;
    void scaleChanged() noexcept override;

    void paintElements(Painter& painter, const Rect& dirty) const;
    void activate();
    void placeAtScreenCentre();
    // Called by the element.
    void elementShownOrHidden(Element& element);
    // Ends a press: the element pressed no longer keeps the mouse.
    void releaseMouse();
    Element* mouseTarget(Point position) const;

    Application& m_application;
    // Declared before the elements so that they, which may hold controls on
    // this one's window, go before it.
    std::unique_ptr<WindowDriver> m_driver;
    std::vector<std::unique_ptr<Element>> m_elements;
    std::shared_ptr<Accessibility> m_accessibility;
    Notifier<Form&> m_activated;
    Notifier<Element&> m_elementAdded;
    Notifier<Element&> m_elementVisibilityChanged;
    Notifier<Form&> m_focusChanged;
    std::string m_caption;
    Size m_clientSize;
    Point m_position;
    Element* m_mouseGrab = nullptr;
    Element* m_focus = nullptr;
    MouseButtons m_heldButtons = MouseButtons::None;
    Visibility m_visibilityAtCreation = Visibility::Hidden;
    bool m_visible = false;
    bool m_placed = false;
    bool m_modal = false;
};

} // namespace ui
