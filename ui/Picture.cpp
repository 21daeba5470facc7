#include "ui/Picture.h"

#include "ui/Application.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

Picture::Picture(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
}

void Picture::setImage(const QImage& image)
{
    m_image = image;
    rebuildPixmap();
}

void Picture::setScaling(Scaling scaling)
{
    if (m_scaling == scaling)
        return;
    m_scaling = scaling;
    update();
}

void Picture::setTransparency(Transparency transparency)
{
    if (m_transparency == transparency)
        return;
    m_transparency = transparency;
    rebuildPixmap();
}

QColor Picture::keyColour() const
{
    if (m_image.isNull())
        return {};
    return m_image.pixelColor(0, m_image.height() - 1);
}

void Picture::rebuildPixmap()
{
    if (m_image.isNull() || m_transparency == Transparency::Opaque) {
        m_pixmap = QPixmap::fromImage(m_image);
    } else {
        QImage keyed = m_image.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = keyed.pixel(0, keyed.height() - 1);
        for (int y = 0; y < keyed.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x) {
                if (line[x] == key)
                    line[x] = qRgba(0, 0, 0, 0);
            }
        }
        m_pixmap = QPixmap::fromImage(keyed);
    }
    update();
}

void Picture::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    if (m_scaling == Scaling::Stretched)
        painter.drawPixmap(rect(), m_pixmap);
    else
        painter.drawPixmap(0, 0, m_pixmap);
}

void Picture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void Picture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    const bool click = m_pressed && rect().contains(position);
    m_pressed = false;
    event->accept();
    if (!click)
        return;
    Application::dispatch([this] {
        if (m_onClick)
            m_onClick(*this);
    });
    emit clicked(position);
}

void Picture::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const Qt::KeyboardModifiers shift = event->modifiers();
    event->accept();
    Application::dispatch([&] {
        if (m_onMouseMove)
            m_onMouseMove(*this, shift, position.x(), position.y());
    });
    emit mouseMoved(position);
}

} // namespace ui
