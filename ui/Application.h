#pragma once

#include "ui/ActivationTracker.h"
#include "ui/Platform.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Form;

// The application object (VCL's TApplication, as far as the program needs it):
// initialisation, the title, window creation in order with the first window as the
// main window, the event loop, the termination request, the notion of the active
// form that drives activation events, and the one dispatch point through which
// everything a window system reports reaches the program.
//
// One instance at a time. Every form is made with the application it belongs to:
// forms created through createForm() belong to it and are destroyed with it, last
// created first. The backend sees it only as its ApplicationClient (Platform.h).
class Application : private ApplicationClient {
public:
    // Initialises the layer. The program takes no command line: the platform is
    // given the program's name alone, so none of the toolkit's own options can
    // change the program.
    explicit Application(const char* programName);
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The title (bytes of the system's character set) is the task bar's text,
    // the window system's name of every form, and the caption of every error
    // box. Set it before creating windows. Until then it is the program's name.
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);

    // Creates a form of type T, made with this application and args. When the form
    // was made with Visibility::Shown it is shown at the end of its creation, which
    // activates it, so its activation handler runs inside this call. The first form
    // created becomes the main form when its creation returns.
    template <typename T, typename... Args>
    T& createForm(Args&&... args)
    {
        auto form = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& created = *form;
        adoptForm(std::move(form));
        return created;
    }

    Form* mainForm() const { return m_mainForm; }
    // The form the layer holds active: the form shown last, until it is hidden.
    // Message boxes and other windows than forms never change it.
    Form* activeForm() const { return m_activation.active(); }

    // Runs the event loop until a termination request is taken; returns at once when
    // one was made before. Always returns 0.
    int run();
    // Asks the event loop to end. Running modal loops of forms end as if cancelled.
    // Made before run(), it makes run() return at once.
    void terminate();
    bool terminated() const { return m_terminated; }
    // Calls task from the event loop, after what it is handling now.
    void post(std::function<void()> task);

    // When the error box of a failed handler comes up.
    enum class ErrorBox {
        Now,
        // After the event being handled, from the event loop: for paints,
        // where no window system lets a modal loop run.
        AfterThisEvent,
    };

    // The one dispatch point. Calls handler; whatever escapes it is caught here: a
    // std::exception by its what(), anything else as an unknown exception. Then any
    // mouse capture is released and the error box is shown (caption = title, error
    // icon, one OK button, text after the period rule), and the program goes on.
    // Works also without an Application instance (caption = the program's name).
    static void dispatch(const std::function<void()>& handler, ErrorBox when = ErrorBox::Now) noexcept;

private:
    friend class Form;
    friend class MessageDialog;

    // ApplicationClient: what the backend's application driver reaches.
    void runDispatched(const std::function<void()>& handler) noexcept override { dispatch(handler); }
    void closeMainForm() noexcept override;
    WindowDriver* activeWindow() const noexcept override;

    void adoptForm(std::unique_ptr<Form> form);
    void formShown(Form& form);
    void formHidden(Form& form);
    void formDestroyed(Form& form);
    void beginModal(Form& form);
    void endModal(Form& form);
    static void showError(const std::string& message);

    std::unique_ptr<ApplicationDriver> m_driver;
    std::string m_title;
    std::vector<std::unique_ptr<Form>> m_forms;
    ActivationTracker<Form> m_activation;
    std::vector<Form*> m_modalForms;
    Form* m_mainForm = nullptr;
    bool m_terminated = false;
    bool m_running = false;
    bool m_closingDown = false;
    bool m_errorBoxPending = false;
    // The one instance, for the entry points reached with no application in
    // hand: dispatch(), the message dialog.
    static inline Application* s_instance = nullptr;
};

} // namespace ui
