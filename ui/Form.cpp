#include "ui/Form.h"

#include "ui/Application.h"
#include "ui/Drivers.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

Form::Form(Size clientSize, Visibility atCreation)
    : m_clientSize(clientSize)
    , m_visibilityAtCreation(atCreation)
{
    m_driver = platform::newFormDriver(*this);
}

Form::~Form()
{
    if (Application* app = Application::instance())
        app->formDestroyed(*this);
    m_elements.clear();
}

void Form::setCaption(std::string caption)
{
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    m_driver->setCaption(m_caption);
}

void Form::setVisible(bool visible)
{
    const bool wasVisible = m_visible;
    if (visible && !m_placed)
        placeAtScreenCentre();
    m_visible = visible;
    m_driver->setVisible(visible);

    Application* app = Application::instance();
    if (visible) {
        if (app)
            app->formShown(*this);
    } else if (wasVisible) {
        if (m_modal)
            m_driver->exitModalLoop();
        if (app)
            app->formHidden(*this);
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
    Application* app = Application::instance();
    if (app && app->mainForm() == this)
        app->terminate();
    if (m_modal)
        m_driver->exitModalLoop();
}

void Form::showModal()
{
    if (m_visible)
        throw std::logic_error("Cannot make a visible window modal");
    Application* app = Application::instance();
    if (app && app->terminated())
        return;

    m_modal = true;
    if (app)
        app->beginModal(*this);
    m_driver->setModal(true);
    show();
    // The activation handler may already have closed the form or asked to end.
    if (m_visible && !(app && app->terminated()))
        m_driver->runModalLoop();
    m_modal = false;
    if (app)
        app->endModal(*this);
    if (m_visible)
        hide();
    m_driver->setModal(false);
}

void Form::activate()
{
    if (m_onActivate)
        m_onActivate(*this);
    m_driver->activated();
}

void Form::placeAtScreenCentre()
{
    const Rect area = m_driver->screenArea();
    if (area.isEmpty())
        return;
    const int left = std::max(0, (area.width - m_clientSize.width) / 2);
    const int top = std::max(0, (area.height - m_clientSize.height) / 2);
    move(area.topLeft() + Point{left, top});
    m_placed = true;
}

} // namespace ui
