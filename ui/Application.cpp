#include "ui/Application.h"

#include "ui/Form.h"
#include "ui/MessageDialog.h"
#include "ui/Windows1252.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace ui {
namespace {

Application* s_instance = nullptr;

} // namespace

Application::Application(const char* programName)
    : m_programName(programName ? programName : "")
{
    m_argv = {m_programName.data(), nullptr};
    if (!QApplication::instance())
        m_ownedApplication = std::make_unique<QApplication>(m_argc, m_argv.data());
    m_title = QApplication::applicationName();
    QApplication::setQuitOnLastWindowClosed(false);
    s_instance = this;
}

Application::Application()
    : m_title(QApplication::applicationName())
{
    QApplication::setQuitOnLastWindowClosed(false);
    s_instance = this;
}

Application::~Application()
{
    m_closingDown = true;
    while (!m_forms.empty())
        m_forms.pop_back();
    if (s_instance == this)
        s_instance = nullptr;
}

Application* Application::instance()
{
    return s_instance;
}

void Application::setTitle(const QString& title)
{
    m_title = title;
    QGuiApplication::setApplicationDisplayName(title);
}

void Application::adoptForm(std::unique_ptr<Form> form)
{
    Form& created = *form;
    m_forms.push_back(std::move(form));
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
    QApplication::exec();
    m_running = false;
    return 0;
}

void Application::terminate()
{
    m_terminated = true;
    for (QEventLoop* loop : m_modalLoops)
        loop->exit(0);
    // QCoreApplication::exit() also marks the thread as quitting, which would make
    // every later nested loop return at once; only call it while the loop runs.
    if (m_running)
        QCoreApplication::exit(0);
}

void Application::formShown(Form& form)
{
    if (m_closingDown || m_activeForm == &form)
        return;
    m_activeForm = &form;
    std::erase(m_activationOrder, &form);
    m_activationOrder.push_back(&form);
    dispatch([&form] { form.activate(); });
}

void Application::formHidden(Form& form)
{
    std::erase(m_activationOrder, &form);
    if (m_activeForm != &form)
        return;
    m_activeForm = nullptr;
    // As Windows does, the form that was active before takes over when it is still
    // shown; that is an activation of that form.
    const auto next = std::find_if(m_activationOrder.rbegin(), m_activationOrder.rend(),
                                   [](const Form* f) { return f->isVisible(); });
    if (next != m_activationOrder.rend())
        formShown(**next);
}

void Application::formDestroyed(Form& form)
{
    std::erase(m_activationOrder, &form);
    if (m_activeForm == &form)
        m_activeForm = nullptr;
    if (m_mainForm == &form)
        m_mainForm = nullptr;
}

void Application::beginModal(QEventLoop& loop)
{
    m_modalLoops.push_back(&loop);
}

void Application::endModal(QEventLoop& loop)
{
    std::erase(m_modalLoops, &loop);
}

void Application::dispatch(const std::function<void()>& handler) noexcept
{
    std::string message;
    try {
        handler();
        return;
    } catch (const std::exception& error) {
        try {
            message = error.what();
        } catch (...) {
        }
    } catch (...) {
        message = "Unknown exception";
    }
    try {
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        showError(message);
    } catch (...) {
        // Nothing may cross Qt's event loop; a failure to show the box is dropped.
    }
}

void Application::showError(const std::string& message)
{
    const QString caption = s_instance ? s_instance->m_title : QGuiApplication::applicationDisplayName();
    MessageDialog::showModal(MessageDialog::Kind::Error, caption, fromWindows1252(applyPeriodRule(message)));
}

} // namespace ui
