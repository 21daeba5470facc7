#pragma once

#include <QWidget>

#include <functional>

class QEventLoop;

namespace ui {

// A borderless top-level window of fixed size (VCL's TForm with BorderStyle bsNone
// and Position poScreenCenter). The client area is the whole window.
//
// Showing a form makes it the layer's active form; becoming the active form after
// another form (or none) was is the activation event, and only that: message boxes
// and focus changes reported by the window system do not count. See Application.
class Form : public QWidget {
    Q_OBJECT

public:
    enum class Visibility { Hidden, Shown };
    using ActivateHandler = std::function<void(Form& sender)>;

    // A form of the given client size. With Visibility::Shown it is shown at the end
    // of its creation by Application::createForm().
    explicit Form(QSize clientSize, Visibility atCreation = Visibility::Hidden);
    ~Form() override;

    Visibility visibilityAtCreation() const { return m_visibilityAtCreation; }

    // The activation handler, called through the dispatch point.
    void setOnActivate(ActivateHandler handler) { m_onActivate = std::move(handler); }

    // Shows the form modally: its own nested event loop runs until the form is
    // closed or hidden, or termination is requested (then the form is hidden as if
    // cancelled). Throws std::logic_error when the form is already shown.
    void showModal();
    bool isModal() const { return m_modalLoop != nullptr; }

    // The first showing places the form at ((screen - size) / 2), each at least 0;
    // later showings keep that place.
    void setVisible(bool visible) override;

signals:
    // Emitted at every activation, after the handler ran. Slots must not throw.
    void activated();

protected:
    // Closing the main form is a termination request; closing a modal form ends its
    // modal loop.
    void closeEvent(QCloseEvent* event) override;

private:
    friend class Application;

    void activate();
    void placeAtScreenCentre();

    ActivateHandler m_onActivate;
    QEventLoop* m_modalLoop = nullptr;
    Visibility m_visibilityAtCreation = Visibility::Hidden;
    bool m_placed = false;
};

} // namespace ui
