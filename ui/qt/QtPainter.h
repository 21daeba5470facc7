#pragma once

#include "ui/Painter.h"

#include <QFont>
#include <QPainter>

namespace ui::qt {

// The layer's painter on a QPainter. Qt scales the logical pixels to the
// device by itself (platform::scaling()); the pictures' copies are chosen as
// on every backend (imageDrawing()).
class QtPainter : public Painter {
public:
    explicit QtPainter(QPaintDevice* device);

    void save() override { m_painter.save(); }
    void restore() override { m_painter.restore(); }
    void translate(Point offset) override;
    void clipTo(const Rect& area) override;
    Rect clipBounds() const override;
    void fillRect(const Rect& area, Colour colour) override;
    void drawText(const Rect& box, std::string_view text, const Font& font, Colour colour) override;
    void drawImage(const Image& image, const Rect& target, std::optional<Colour> transparent) override;

private:
    const QFont& qtFont(const Font& font);

    QPainter m_painter;
    QRect m_deviceArea;
    // The texts of a frame mostly share one font.
    Font m_lastFont;
    QFont m_lastQtFont;
    bool m_hasFont = false;
};

} // namespace ui::qt
