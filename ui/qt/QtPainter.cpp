#include "ui/qt/QtPainter.h"

#include "ui/Image.h"
#include "ui/Scale.h"
#include "ui/qt/QtConversions.h"

#include <QImage>
#include <QPaintDevice>
#include <QPixmap>

#include <algorithm>

namespace ui::qt {
namespace {

// What the backend keeps with an image: its pixmap, and a copy without the
// pixels of the transparent colour the last drawing asked for, each at the
// device pixel ratio the image's pixels are drawn for, so that Qt puts them
// on a device of that ratio pixel for pixel.
class PixmapCache : public Image::Cache {
public:
    explicit PixmapCache(const Image& image)
        : m_ratio(image.dpi() / double(Scale::LogicalDpi))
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
        m_opaque.setDevicePixelRatio(m_ratio);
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
        m_keyed.setDevicePixelRatio(m_ratio);
        m_key = transparent;
        return m_keyed;
    }

private:
    qreal m_ratio;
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
    const QFont& qFont = qtFont(font);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    if (m_painter.device()->devicePixelRatio() == 1 || !drawnByRasterFace(font)) {
        m_painter.setPen(toQt(colour));
        m_painter.setFont(qFont);
        m_painter.drawText(toQt(box), flags, decoded(text));
        return;
    }
    // A raster face has no size for a denser device: its pixels at the
    // design's size, each drawn over the device pixels of its logical pixel,
    // keep every stroke whole and solid, as Windows enlarges a raster face.
    QImage ink(std::max(box.width, 0), std::max(box.height, 0), QImage::Format_ARGB32_Premultiplied);
    if (ink.isNull())
        return;
    ink.fill(Qt::transparent);
    {
        QPainter onInk(&ink);
        onInk.setPen(toQt(colour));
        onInk.setFont(qFont);
        onInk.drawText(QRect(0, 0, box.width, box.height), flags, decoded(text));
    }
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(toQt(box), ink);
    m_painter.restore();
}

void QtPainter::drawImage(const Image& image, const Rect& target, std::optional<Colour> transparent)
{
    if (image.isNull())
        return;
    const qreal deviceRatio = m_painter.device()->devicePixelRatio();
    const ImageDrawing drawing = imageDrawing(image, target.size(), qRound(deviceRatio * Scale::LogicalDpi));
    const Image& copy = drawing.copy;
    if (!copy.cache())
        copy.setCache(std::make_unique<PixmapCache>(copy));
    const QPixmap& pixmap = static_cast<PixmapCache*>(copy.cache())->pixmap(transparent);
    if (drawing.fit == ImageDrawing::Fit::Stretched) {
        m_painter.drawPixmap(toQt(target), pixmap);
        return;
    }
    if (copy.dpi() == Scale::LogicalDpi && deviceRatio == 1) {
        m_painter.drawPixmap(toQt(target.topLeft()), pixmap);
        return;
    }
    // The copy's pixels that cover the target; Qt puts them on the device.
    const qreal copyRatio = pixmap.devicePixelRatio();
    const QRectF source(0, 0, target.width * copyRatio, target.height * copyRatio);
    PainterState state(*this);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, drawing.fit == ImageDrawing::Fit::Smoothed);
    m_painter.drawPixmap(QRectF(toQt(target)), pixmap, source);
}

} // namespace ui::qt
