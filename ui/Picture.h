#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace ui {

// A picture element (VCL's TImage): a bitmap compiled into the program, drawn
// unscaled from the element's top-left corner or stretched to fill it, optionally
// with its key colour (the bitmap's bottom-left pixel) transparent.
//
// Clicks and mouse moves anywhere in the element's rectangle are reported with the
// pointer's position in the element's coordinates, transparent pixels included. A
// hidden picture takes no input: what lies beneath receives it.
class Picture : public QWidget {
    Q_OBJECT

public:
    enum class Scaling { Unscaled, Stretched };
    enum class Transparency { Opaque, KeyColour };
    using ClickHandler = std::function<void(Picture& sender)>;
    using MouseMoveHandler = std::function<void(Picture& sender, Qt::KeyboardModifiers shift, int x, int y)>;

    explicit Picture(QWidget* parent);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    Scaling scaling() const { return m_scaling; }
    void setScaling(Scaling scaling);
    Transparency transparency() const { return m_transparency; }
    void setTransparency(Transparency transparency);
    // The bitmap's bottom-left pixel; invalid for an empty bitmap.
    QColor keyColour() const;

    // Handlers, called through the dispatch point. A click is a left-button press
    // and release both inside the element.
    void setOnClick(ClickHandler handler) { m_onClick = std::move(handler); }
    void setOnMouseMove(MouseMoveHandler handler) { m_onMouseMove = std::move(handler); }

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
    void rebuildPixmap();

    QImage m_image;
    QPixmap m_pixmap;
    ClickHandler m_onClick;
    MouseMoveHandler m_onMouseMove;
    Scaling m_scaling = Scaling::Unscaled;
    Transparency m_transparency = Transparency::Opaque;
    bool m_pressed = false;
};

} // namespace ui
