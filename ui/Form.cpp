#include "ui/Form.h"

#include "ui/Application.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <stdexcept>

namespace ui {

Form::Form(QSize clientSize, Visibility atCreation)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_visibilityAtCreation(atCreation)
{
    setFixedSize(clientSize);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

Form::~Form()
{
    if (Application* app = Application::instance())
        app->formDestroyed(*this);
}

void Form::setVisible(bool visible)
{
    const bool wasVisible = isVisible();
    if (visible && !m_placed)
        placeAtScreenCentre();
    QWidget::setVisible(visible);

    Application* app = Application::instance();
    if (visible) {
        raise();
        activateWindow();
        if (app)
            app->formShown(*this);
    } else if (wasVisible) {
        if (m_modalLoop)
            m_modalLoop->exit(0);
        if (app)
            app->formHidden(*this);
    }
}

void Form::showModal()
{
    if (isVisible())
        throw std::logic_error("Cannot make a visible window modal");
    Application* app = Application::instance();
    if (app && app->terminated())
        return;

    QEventLoop loop;
    m_modalLoop = &loop;
    if (app)
        app->beginModal(loop);
    setWindowModality(Qt::ApplicationModal);
    show();
    // The activation handler may already have closed the form or asked to end.
    if (isVisible() && !(app && app->terminated()))
        loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    if (app)
        app->endModal(loop);
    if (isVisible())
        hide();
    setWindowModality(Qt::NonModal);
}

void Form::closeEvent(QCloseEvent* event)
{
    event->accept();
    Application* app = Application::instance();
    if (app && app->mainForm() == this)
        app->terminate();
    if (m_modalLoop)
        m_modalLoop->exit(0);
}

void Form::activate()
{
    if (m_onActivate)
        m_onActivate(*this);
    emit activated();
}

void Form::placeAtScreenCentre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const int left = std::max(0, (area.width() - width()) / 2);
    const int top = std::max(0, (area.height() - height()) / 2);
    move(area.topLeft() + QPoint(left, top));
    m_placed = true;
}

} // namespace ui
