#include "ui/qt/QtForm.h"

#include "ui/Form.h"
#include "ui/qt/QtConversions.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

namespace ui {
namespace qt {

FormWindow::FormWindow(Form& form)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_form(form)
{
    setFixedSize(toQt(form.clientSize()));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The form decides what closing does and hides itself; Qt must not hide it
    // behind the form's back.
    event->ignore();
    m_form.close();
}

QtFormDriver::QtFormDriver(Form& form)
    : m_window(std::make_unique<FormWindow>(form))
{
}

void QtFormDriver::setVisible(bool visible)
{
    // The caption is drawn nowhere on a borderless form; what the window
    // system shows for it, in a task bar above all, is the application title.
    if (visible)
        m_window->setWindowTitle(QGuiApplication::applicationDisplayName());
    m_window->setVisible(visible);
    if (visible) {
        m_window->raise();
        m_window->activateWindow();
    }
}

void QtFormDriver::move(Point position)
{
    m_window->move(toQt(position));
}

Rect QtFormDriver::screenArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? fromQt(screen->geometry()) : Rect{};
}

void QtFormDriver::setCaption(const std::string&)
{
    // The form keeps its caption; the window's title is the application's.
}

void QtFormDriver::setModal(bool modal)
{
    m_window->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
}

void QtFormDriver::runModalLoop()
{
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
}

void QtFormDriver::exitModalLoop()
{
    if (m_modalLoop)
        m_modalLoop->exit(0);
}

void QtFormDriver::activated()
{
    emit m_window->activated();
}

} // namespace qt

std::unique_ptr<FormDriver> platform::newFormDriver(Form& form)
{
    return std::make_unique<qt::QtFormDriver>(form);
}

} // namespace ui
