/*
 * Owns the forms, runs the event loop and decides which form is active. Handlers passed to
 * dispatch(), posted tasks and form activations among them, run behind one exception barrier that
 * turns a failure into an error box. Showing or hiding a form goes through the activation tracker,
 * whose answer decides whether a form's activate() is called. Termination is a flag plus a request
 * to the loops already running, so it also works before run().
 */
#include "ui/Application.h"

#include "ui/Form.h"
#include "ui/MessageDialog.h"
#include "ui/PeriodRule.h"
#include "ui/Platform.h"

#include <algorithm>
#include <exception>

namespace ui {
namespace {

// The name of the program, without folder and extension.
std::string baseName(std::string path)
{
    if (const auto slash = path.find_last_of("\\/"); slash != std::string::npos)
        path.erase(0, slash + 1);
    // Only these two spellings are cut, and a bare ".exe" keeps its name because of the size test:
    // "C:\tools\Demo.exe" becomes "Demo.exe" above, then "Demo".
    if (path.size() > 4 && (path.ends_with(".exe") || path.ends_with(".EXE")))
        path.resize(path.size() - 4);
    return path;
}

} // namespace

Application::Application(const char* programName)
{
    m_driver = platform::newApplicationDriver(*this, programName);
    m_title = baseName(programName);
    m_driver->setTitle(m_title);
    s_instance = this;
}

Application::~Application()
{
    // Set before any form goes, so that formShown() activates no form during the teardown.
    m_closingDown = true;
    // Popping from the back destroys the last created form first; clear() would not promise that
    // order.
    while (!m_forms.empty())
        m_forms.pop_back();
    if (s_instance == this)
        s_instance = nullptr;
}

void Application::setTitle(std::string title)
{
    m_title = std::move(title);
    m_driver->setTitle(m_title);
    for (const auto& form : m_forms) {
        if (form->isVisible())
            form->driver().setTitle(form->windowTitle());
    }
}

void Application::adoptForm(std::unique_ptr<Form> form)
{
    Form& created = *form;
    m_forms.push_back(std::move(form));
    // The main form is not set until show() returns, so the first form's activation handler still
    // sees mainForm() as null.
    if (created.visibilityAtCreation() == Form::Visibility::Shown)
        created.show();
    if (!m_mainForm)
        m_mainForm = &created;
}

int Application::run()
{
    if (m_terminated)
        return 0;
    m_running = true;
    m_driver->run();
    m_running = false;
    return 0;
}

void Application::terminate()
{
    m_terminated = true;
    for (Form* form : m_modalForms)
        form->driver().exitModalLoop();
    // Ending the loop before it runs could make every later nested loop return at
    // once (Qt marks the thread as quitting); run() checks the flag instead.
    if (m_running)
        m_driver->quit();
}

void Application::post(std::function<void()> task)
{
    m_driver->post([task = std::move(task)] { dispatch(task); });
}

void Application::formShown(Form& form)
{
    // The closing test comes first, so the tracker stays unchanged during teardown.
    if (m_closingDown || !m_activation.shown(form))
        return;
    dispatch([&form] { form.activate(); });
}

void Application::formHidden(Form& form)
{
    // hidden() has left no form active, so formShown() counts as an activation. With A, B and C
    // shown in that order, hiding C activates B, or A if B is not visible.
    if (Form* next = m_activation.hidden(form, [](const Form& f) { return f.isVisible(); }))
        formShown(*next);
}

void Application::formDestroyed(Form& form)
{
    m_activation.forget(form);
    std::erase(m_modalForms, &form);
    if (m_mainForm == &form)
        m_mainForm = nullptr;
}

void Application::closeMainForm() noexcept
{
    if (m_mainForm)
        dispatch([this] { m_mainForm->close(); });
}

WindowDriver* Application::activeWindow() const noexcept
{
    Form* active = activeForm();
    return active && active->isVisible() ? &active->driver() : nullptr;
}

void Application::beginModal(Form& form)
{
    m_modalForms.push_back(&form);
}

void Application::endModal(Form& form)
{
    std::erase(m_modalForms, &form);
}

void Application::dispatch(const std::function<void()>& handler, ErrorBox when) noexcept
{
    std::string message;
    try {
        handler();
        return;
    } catch (const std::exception& error) {
        // Copying the text can itself throw; the box then comes up with an empty message.
        try {
            message = error.what();
        } catch (...) {
        }
    } catch (...) {
        message = "Unknown exception";
    }
    try {
        if (s_instance) {
            for (const auto& form : s_instance->m_forms)
                form->releaseMouse();
        }
        // Without an instance there is no loop to post to, so the box is shown at once.
        if (when == ErrorBox::AfterThisEvent && s_instance) {
            // One box at a time from paints: a handler that fails at every
            // paint must not stack boxes, each of which makes a paint.
            if (s_instance->m_errorBoxPending)
                return;
            s_instance->m_errorBoxPending = true;
            s_instance->post([message] {
                // The destructor clears the flag even if showError() throws. Until then, further
                // failures of this kind are dropped.
                struct Shown {
                    ~Shown()
                    {
                        if (s_instance)
                            s_instance->m_errorBoxPending = false;
                    }
                } shown;
                showError(message);
            });
            return;
        }
        showError(message);
    } catch (...) {
        // Nothing may cross the toolkit's event loop; a failure to show the box is
        // dropped.
    }
}

void Application::showError(const std::string& message)
{
    const std::string caption = s_instance ? s_instance->m_title : platform::programName();
    MessageDialog::showModal(MessageDialog::Kind::Error, caption, applyPeriodRule(message));
}

} // namespace ui
