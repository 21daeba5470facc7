#pragma once

#include "ui/qt/QtElementDriver.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace ui {
class Picture;
}

namespace ui::qt {

// A picture element's widget: paints the bitmap and hands the mouse to the element.
class PictureWidget : public QWidget {
    Q_OBJECT

public:
    PictureWidget(Picture& picture, QWidget* parent);

    const QImage& image() const { return m_image; }
    // The bitmap, from the program's resources or, in tests, made on the spot.
    void setImage(const QImage& image);
    void rebuildPixmap();

signals:
    // Emitted after the handler ran. Slots must not throw.
    void clicked(QPoint position);
    void mouseMoved(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Picture& m_picture;
    QImage m_image;
    QPixmap m_pixmap;
};

class QtPictureDriver : public QtElementDriver<PictureDriver, PictureWidget> {
public:
    QtPictureDriver(Picture& picture, FormDriver& form);

    void setPicture(PictureResource picture) override;
    Size pictureSize() const override;
    std::optional<Colour> pixel(Point position) const override;
    void lookChanged() override;
    void clicked(Point position) override;
    void mouseMoved(Point position) override;
};

} // namespace ui::qt
