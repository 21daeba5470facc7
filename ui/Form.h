#pragma once

#include "ui/Element.h"
#include "ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class FormDriver;

// A borderless top-level window of fixed size (VCL's TForm with BorderStyle bsNone
// and Position poScreenCenter). The client area is the whole window; the caption
// names it for the window system only.
//
// Showing a form makes it the layer's active form; becoming the active form after
// another form (or none) was is the activation event, and only that: message boxes
// and focus changes reported by the window system do not count. See Application.
class Form {
public:
    enum class Visibility { Hidden, Shown };
    using ActivateHandler = std::function<void(Form& sender)>;

    // A form of the given client size. With Visibility::Shown it is shown at the end
    // of its creation by Application::createForm().
    explicit Form(Size clientSize, Visibility atCreation = Visibility::Hidden);
    virtual ~Form();

    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Size clientSize() const { return m_clientSize; }
    Visibility visibilityAtCreation() const { return m_visibilityAtCreation; }
    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);

    // Makes an element of type T on this form, which owns it; it lies above the
    // elements made before it.
    template <typename T, typename... Args>
    T& add(Args&&... args)
    {
        auto element = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& made = *element;
        m_elements.push_back(std::move(element));
        return made;
    }

    // The activation handler, called through the dispatch point.
    void setOnActivate(ActivateHandler handler) { m_onActivate = std::move(handler); }

    // The first showing places the form at ((screen - size) / 2), each at least 0;
    // later showings keep that place.
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    bool isHidden() const { return !m_visible; }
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

    // For elements and backends.
    FormDriver& driver() const { return *m_driver; }

protected:
    // What closing does before the form is hidden; a form that overrides it calls
    // this one too.
    virtual void closeEvent();

private:
    friend class Application;

    void activate();
    void placeAtScreenCentre();

    // Declared first so that the elements, whose drivers live in this one's
    // window, go before it.
    std::unique_ptr<FormDriver> m_driver;
    std::vector<std::unique_ptr<Element>> m_elements;
    ActivateHandler m_onActivate;
    std::string m_caption;
    Size m_clientSize;
    Point m_position;
    Visibility m_visibilityAtCreation = Visibility::Hidden;
    bool m_visible = false;
    bool m_placed = false;
    bool m_modal = false;
};

} // namespace ui
