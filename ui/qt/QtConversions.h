#pragma once

// Between the layer's own types and Qt's, in one place for the Qt backend.

#include "ui/Geometry.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <string_view>

namespace ui::qt {

// Decodes a text of the layer's for display, in the platform's character set.
QString decoded(std::string_view bytes);

inline QPoint toQt(Point p) { return {p.x, p.y}; }
inline QSize toQt(Size s) { return {s.width, s.height}; }
inline QRect toQt(const Rect& r) { return {r.left, r.top, r.width, r.height}; }
inline QColor toQt(Colour c) { return {c.red, c.green, c.blue}; }
// Whether the family's own raster face has a size for the character height:
// then it draws the font, on every density, one pixel of the face a logical
// pixel (QtPainter), as the design's face stands on the screen it was drawn
// for; else the stand-in does.
bool drawnByRasterFace(const Font& font);
// Forgets which fonts a raster face draws, once a new face may change it.
void forgetRasterFaces();
QFont toQt(const Font& font);

inline Point fromQt(QPoint p) { return {p.x(), p.y()}; }
inline Size fromQt(QSize s) { return {s.width(), s.height()}; }
inline Rect fromQt(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
Colour fromQt(const QColor& c);
ShiftState fromQt(Qt::KeyboardModifiers modifiers);
MouseButton fromQt(Qt::MouseButton button);
MouseButtons fromQt(Qt::MouseButtons buttons);
Key keyFromQt(int key);

} // namespace ui::qt
