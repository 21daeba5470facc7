#include "ui/qt/QtPicture.h"

#include "ui/Picture.h"
#include "ui/qt/QtConversions.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {
namespace qt {

PictureWidget::PictureWidget(Picture& picture, QWidget* parent)
    : QWidget(parent)
    , m_picture(picture)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    show();
}

void PictureWidget::setImage(const QImage& image)
{
    m_image = image;
    rebuildPixmap();
}

void PictureWidget::rebuildPixmap()
{
    if (m_image.isNull() || m_picture.transparency() == Picture::Transparency::Opaque) {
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

void PictureWidget::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    if (m_picture.scaling() == Picture::Scaling::Stretched)
        painter.drawPixmap(rect(), m_pixmap);
    else
        painter.drawPixmap(0, 0, m_pixmap);
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_picture.handleMouseDown(MouseButton::Left);
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_picture.handleMouseUp(MouseButton::Left, fromQt(event->position().toPoint()));
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    m_picture.handleMouseMove(fromQt(event->modifiers()), fromQt(event->position().toPoint()));
}

QtPictureDriver::QtPictureDriver(Picture& picture, FormDriver& form)
    : QtElementDriver(picture, form)
{
}

void QtPictureDriver::setPicture(PictureResource picture)
{
    m_widget->setImage(QImage(QStringLiteral(":/") + QString::fromLatin1(picture.name)));
}

Size QtPictureDriver::pictureSize() const
{
    return fromQt(m_widget->image().size());
}

std::optional<Colour> QtPictureDriver::pixel(Point position) const
{
    const QImage& image = m_widget->image();
    if (!image.valid(toQt(position)))
        return std::nullopt;
    return fromQt(image.pixelColor(toQt(position)));
}

void QtPictureDriver::lookChanged()
{
    m_widget->rebuildPixmap();
}

void QtPictureDriver::clicked(Point position)
{
    emit m_widget->clicked(toQt(position));
}

void QtPictureDriver::mouseMoved(Point position)
{
    emit m_widget->mouseMoved(toQt(position));
}

} // namespace qt

std::unique_ptr<PictureDriver> platform::newPictureDriver(Picture& picture, FormDriver& parent)
{
    return std::make_unique<qt::QtPictureDriver>(picture, parent);
}

} // namespace ui
