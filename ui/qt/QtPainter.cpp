#include "ui/qt/QtPainter.h"

#include "ui/Image.h"
#include "ui/qt/QtConversions.h"

#include <QImage>
#include <QPaintDevice>
#include <QPixmap>

namespace ui::qt {
namespace {

// What the backend keeps with an image: its pixmap, and a copy without the
// pixels of the transparent colour the last drawing asked for.
class PixmapCache : public Image::Cache {
public:
    explicit PixmapCache(const Image& image)
    {
        const Size size = image.size();
        m_image = QImage(size.width, size.height, QImage::Format_RGB32);
        const auto pixels = image.pixels();
        for (int y = 0; y < size.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            for (int x = 0; x < size.width; ++x)
                line[x] = 0xFF000000u | pixels[static_cast<std::size_t>(y * size.width + x)];
        }
        m_opaque = QPixmap::fromImage(m_image);
    }

    const QPixmap& pixmap(std::optional<Colour> transparent)
    {
        if (!transparent)
            return m_opaque;
        if (!m_keyed.isNull() && m_key == transparent)
            return m_keyed;
        QImage keyed = m_image.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = 0xFF000000u | pixelOf(*transparent);
        for (int y = 0; y < keyed.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x) {
                if (line[x] == key)
                    line[x] = qRgba(0, 0, 0, 0);
            }
        }
        m_keyed = QPixmap::fromImage(keyed);
        m_key = transparent;
        return m_keyed;
    }

private:
    QImage m_image;
    QPixmap m_opaque;
    QPixmap m_keyed;
    std::optional<Colour> m_key;
};

} // namespace

QtPainter::QtPainter(QPaintDevice* device)
    : m_painter(device)
    , m_deviceArea(0, 0, device->width(), device->height())
{
}

void QtPainter::translate(Point offset)
{
    m_painter.translate(offset.x, offset.y);
}

void QtPainter::clipTo(const Rect& area)
{
    m_painter.setClipRect(toQt(area), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

Rect QtPainter::clipBounds() const
{
    if (m_painter.hasClipping())
        return fromQt(m_painter.clipBoundingRect().toAlignedRect());
    return fromQt(m_painter.transform().inverted().mapRect(m_deviceArea));
}

void QtPainter::fillRect(const Rect& area, Colour colour)
{
    m_painter.fillRect(toQt(area), toQt(colour));
}

const QFont& QtPainter::qtFont(const Font& font)
{
    if (!m_hasFont || !(font == m_lastFont)) {
        m_lastFont = font;
        m_lastQtFont = toQt(font);
        m_hasFont = true;
    }
    return m_lastQtFont;
}

void QtPainter::drawText(const Rect& box, std::string_view text, const Font& font, Colour colour)
{
    m_painter.setPen(toQt(colour));
    m_painter.setFont(qtFont(font));
    m_painter.drawText(toQt(box), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, decoded(text));
}

void QtPainter::drawImage(const Image& image, const Rect& target, std::optional<Colour> transparent)
{
    if (image.isNull())
        return;
    if (!image.cache())
        image.setCache(std::make_unique<PixmapCache>(image));
    const QPixmap& pixmap = static_cast<PixmapCache*>(image.cache())->pixmap(transparent);
    if (target.size() == image.size())
        m_painter.drawPixmap(toQt(target.topLeft()), pixmap);
    else
        m_painter.drawPixmap(toQt(target), pixmap);
}

} // namespace ui::qt
