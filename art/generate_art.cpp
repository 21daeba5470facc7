// Draws the program's five pictures from scratch and writes them as BMP files,
// and its icon for Windows as an .ico file.
//
//   generate_art --out DIR --fonts DIR [--preview DIR]
//
// Each picture is drawn for the design's 96 dots to the inch and again, from
// the same shapes, for 1.5 and 2 times as many (name@1.5x.bmp, name@2x.bmp):
// the sharper copies that the program draws on denser screens instead of
// enlarging the pixels. A copy is the picture's size times the scale, rounded
// up. Where a copy must line up with another picture on the window (the
// return button over its painted copy), its pixels are placed as the program
// places the picture, each logical coordinate rounded to the nearest device
// pixel, halves up.
//
// Everything is computed from fixed seeds and the bundled font, so two runs on
// the same machine write byte-identical files. Built and run by scripts/make-art;
// it is not part of the program's own build.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QBuffer>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Small deterministic helpers

uint32_t hash32(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

double hashUnit(int x, int y, uint32_t seed)
{
    const uint32_t h = hash32(static_cast<uint32_t>(x) * 73856093U ^ hash32(static_cast<uint32_t>(y) * 19349663U ^ seed));
    return static_cast<double>(h) / 4294967295.0;
}

double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

// One-dimensional value noise along x, independent per row: the grain of
// rolled sheet metal runs horizontally.
double streakNoise(double x, int row, double wavelength, uint32_t seed)
{
    const double u = x / wavelength;
    const int i = static_cast<int>(std::floor(u));
    const double f = smooth(u - i);
    return hashUnit(i, row, seed) * (1.0 - f) + hashUnit(i + 1, row, seed) * f;
}

// Two-dimensional value noise, for large soft blotches on the plate.
double valueNoise(double x, double y, double cell, uint32_t seed)
{
    const double u = x / cell, v = y / cell;
    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    const double fu = smooth(u - i), fv = smooth(v - j);
    const double a = hashUnit(i, j, seed), b = hashUnit(i + 1, j, seed);
    const double c = hashUnit(i, j + 1, seed), d = hashUnit(i + 1, j + 1, seed);
    return (a * (1 - fu) + b * fu) * (1 - fv) + (c * (1 - fu) + d * fu) * fv;
}

int clampByte(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

// A logical coordinate on a device of that scale, as the program's painter
// puts it: to the nearest device pixel, halves up.
int toDevice(int logical, double scale) { return static_cast<int>(std::floor(logical * scale + 0.5)); }

// A length of the design in the pixels of a copy for that scale, rounded up.
int scaledLength(int logical, double scale) { return static_cast<int>(std::ceil(logical * scale)); }

// ---------------------------------------------------------------------------
// Diamond (tread) plate

// Height of the raised lenses, 0 on the flat plate and 1 on a lens's crest.
// Neighbouring lenses lie crosswise, the classic tread-plate herringbone.
double treadHeight(double x, double y)
{
    constexpr double pitch = 19.0;
    constexpr double halfLength = 7.4;
    constexpr double halfWidth = 2.5;
    const int ci = static_cast<int>(std::floor(x / pitch));
    const int cj = static_cast<int>(std::floor(y / pitch));
    double best = 0.0;
    // A lens may reach over its cell's edge, so look at the neighbours too.
    for (int dj = -1; dj <= 1; ++dj) {
        for (int di = -1; di <= 1; ++di) {
            const int i = ci + di, j = cj + dj;
            const double cx = (i + 0.5) * pitch, cy = (j + 0.5) * pitch;
            const double sign = ((i + j) & 1) ? -1.0 : 1.0;
            const double ax = M_SQRT1_2, ay = sign * M_SQRT1_2;
            const double dx = x - cx, dy = y - cy;
            const double t = dx * ax + dy * ay;
            const double s = -dx * ay + dy * ax;
            // Lens outline: width shrinks towards pointed-looking ends.
            const double tn = t / halfLength;
            if (std::abs(tn) >= 1.0)
                continue;
            const double w = halfWidth * std::pow(1.0 - tn * tn, 0.6);
            const double sn = std::abs(s) / w;
            if (sn >= 1.0)
                continue;
            const double h = std::pow(1.0 - sn * sn, 0.45) * std::pow(1.0 - tn * tn, 0.25);
            best = std::max(best, h);
        }
    }
    return best;
}

// Lit tread plate, true colour, width x height pixels for a scale: the
// pattern is the same in logical pixels at every scale. offsetX/offsetY shift
// the pattern so that the two backgrounds do not start on the same lens.
QImage makeTreadPlate(int width, int height, double offsetX, double offsetY, uint32_t seed, double scale = 1.0)
{
    // Samples per pixel along each axis: as many per logical pixel at every
    // scale, near enough.
    const int ss = scale == 1.0 ? 3 : 2;
    constexpr double bump = 2.6;
    // Light from above and a little to the left, so both lens directions catch it.
    const double lx = -0.28, ly = -0.72, lz = 0.64;
    const double hx = lx, hy = ly, hz = lz + 1.0;
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);

    QImage img(width, height, QImage::Format_RGB32);
    for (int py = 0; py < height; ++py) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(py));
        for (int px = 0; px < width; ++px) {
            double r = 0, g = 0, b = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    const double x = (px + (sx + 0.5) / ss) / scale + offsetX;
                    const double y = (py + (sy + 0.5) / ss) / scale + offsetY;
                    constexpr double e = 0.25;
                    const double h = treadHeight(x, y);
                    const double gx = (treadHeight(x + e, y) - treadHeight(x - e, y)) / (2 * e) * bump;
                    const double gy = (treadHeight(x, y + e) - treadHeight(x, y - e)) / (2 * e) * bump;
                    double nx = -gx, ny = -gy, nz = 1.0;
                    const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
                    nx /= nl, ny /= nl, nz /= nl;
                    const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
                    const double glint = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 28.0);
                    // Lenses shade the flat plate on their far side.
                    const double shadow = std::clamp(treadHeight(x + 1.3, y + 1.4) - h, 0.0, 1.0);

                    const double grain = streakNoise(x, static_cast<int>(std::floor(y)), 23.0, seed) * 0.6 +
                                         streakNoise(x, static_cast<int>(std::floor(y)), 5.0, seed + 7) * 0.4;
                    const double blotch = valueNoise(x, y, 61.0, seed + 13);
                    const double metal = 0.86 + 0.10 * grain + 0.10 * blotch;
                    // Grey-teal steel; the crests catch more light than the flat plate.
                    const double base = 0.52 + 0.62 * diffuse;
                    const double k = metal * base * (1.0 - 0.42 * shadow);
                    r += 78 * k + 150 * glint;
                    g += 112 * k + 160 * glint;
                    b += 114 * k + 160 * glint;
                }
            }
            const double n = ss * ss;
            // A soft fall-off towards the lower right, as if lit from the upper left.
            const double fx = px / double(width), fy = py / double(height);
            const double vignette = 1.06 - 0.16 * (0.5 * fx + 0.5 * fy);
            line[px] = qRgb(clampByte(r / n * vignette), clampByte(g / n * vignette), clampByte(b / n * vignette));
        }
    }
    return img;
}

// ---------------------------------------------------------------------------
// The round OK button

// Draws the button into a 71 x 71 square at the painter's origin. lit selects
// the pressed-for-action look (yellow highlight); otherwise the highlight is white.
// The outermost ring edge is left to the caller's background.
void paintOkButton(QPainter &p, bool lit, const QFont &letterFont)
{
    const QPointF c(35.5, 35.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);

    // Outer dark rim.
    p.setBrush(QColor(58, 34, 4));
    p.drawEllipse(c, 35.2, 35.2);

    // Gold-to-orange ring, bright at the top, deep orange at the bottom.
    QLinearGradient ring(0, 1, 0, 70);
    ring.setColorAt(0.0, lit ? QColor(255, 238, 120) : QColor(250, 232, 140));
    ring.setColorAt(0.35, lit ? QColor(255, 204, 24) : QColor(238, 196, 56));
    ring.setColorAt(0.75, lit ? QColor(248, 140, 8) : QColor(228, 138, 34));
    ring.setColorAt(1.0, lit ? QColor(196, 84, 0) : QColor(178, 88, 20));
    p.setBrush(ring);
    p.drawEllipse(c, 34.0, 34.0);

    // Bevel on the ring: a bright arc above, a dark arc below.
    QLinearGradient bevel(0, 2, 0, 69);
    bevel.setColorAt(0.0, QColor(255, 255, 230, 170));
    bevel.setColorAt(0.45, QColor(255, 255, 255, 0));
    bevel.setColorAt(0.55, QColor(0, 0, 0, 0));
    bevel.setColorAt(1.0, QColor(80, 30, 0, 140));
    QPainterPath band;
    band.addEllipse(c, 34.0, 34.0);
    QPainterPath inner;
    inner.addEllipse(c, 30.5, 30.5);
    p.setBrush(bevel);
    p.drawPath(band.subtracted(inner));

    // Groove between ring and ball.
    QLinearGradient groove(0, 6, 0, 65);
    groove.setColorAt(0.0, QColor(120, 62, 0));
    groove.setColorAt(1.0, QColor(255, 214, 90));
    p.setBrush(groove);
    p.drawEllipse(c, 28.6, 28.6);

    // Shaded grey ball, lit from the upper left.
    QRadialGradient ball(QPointF(27.0, 25.0), 38.0, QPointF(25.0, 22.0));
    ball.setColorAt(0.0, QColor(236, 236, 238));
    ball.setColorAt(0.35, QColor(184, 186, 190));
    ball.setColorAt(0.75, QColor(112, 114, 120));
    ball.setColorAt(1.0, QColor(58, 60, 66));
    p.setBrush(ball);
    p.drawEllipse(c, 27.0, 27.0);

    // Reflected light along the ball's lower edge.
    QRadialGradient rim(QPointF(35.5, 54.0), 16.0);
    rim.setColorAt(0.0, lit ? QColor(255, 214, 120, 90) : QColor(226, 232, 240, 90));
    rim.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(rim);
    p.drawEllipse(c, 27.0, 27.0);

    // The highlight: yellow on the lit face, white on the plain one.
    QRadialGradient hi(QPointF(25.0, 20.0), 13.0);
    if (lit) {
        hi.setColorAt(0.0, QColor(255, 255, 150, 255));
        hi.setColorAt(0.35, QColor(255, 240, 40, 220));
        hi.setColorAt(1.0, QColor(255, 220, 0, 0));
    } else {
        hi.setColorAt(0.0, QColor(255, 255, 255, 250));
        hi.setColorAt(0.4, QColor(255, 255, 255, 170));
        hi.setColorAt(1.0, QColor(255, 255, 255, 0));
    }
    p.setBrush(hi);
    p.drawEllipse(QPointF(25.0, 20.0), 13.0, 10.0);

    // Red letters OK across the middle, with an engraved shadow.
    QPainterPath text;
    text.addText(0, 0, letterFont, QStringLiteral("OK"));
    const QRectF tb = text.boundingRect();
    const double targetH = 18.0;
    const double scale = targetH / tb.height();
    QTransform t;
    t.translate(35.5 - tb.width() * scale / 2.0 - tb.left() * scale, 35.5 - targetH / 2.0 - tb.top() * scale);
    t.scale(scale, scale);
    const QPainterPath letters = t.map(text);
    p.setBrush(QColor(40, 10, 10, 150));
    p.drawPath(letters.translated(1.2, 1.4));
    p.setPen(QPen(QColor(92, 0, 0), 1.1));
    QLinearGradient red(0, 27, 0, 45);
    red.setColorAt(0.0, lit ? QColor(255, 70, 50) : QColor(240, 64, 50));
    red.setColorAt(1.0, lit ? QColor(200, 0, 0) : QColor(184, 6, 6));
    p.setBrush(red);
    p.drawPath(letters);
    p.restore();
}

// ---------------------------------------------------------------------------
// The blue bevelled square (return button)

// Draws the square into a 45 x 36 area at the painter's origin. The lit look
// adds a bright yellow glow towards the lower right; the plain look a pale
// blue-white glow.
void paintBlueSquare(QPainter &p, bool lit)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = 45, h = 36;
    // Dark outline.
    p.fillRect(0, 0, w, h, QColor(6, 14, 52));
    // Bevel: light top-left, dark bottom-right, three steps wide.
    const QColor lightSteps[] = {QColor(150, 196, 255), QColor(112, 160, 246), QColor(80, 128, 228)};
    const QColor darkSteps[] = {QColor(8, 26, 96), QColor(16, 42, 128), QColor(26, 60, 160)};
    for (int i = 0; i < 3; ++i) {
        const int x0 = 1 + i, y0 = 1 + i, x1 = w - 2 - i, y1 = h - 2 - i;
        p.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), darkSteps[i]);
        // Upper-left triangle of the frame is light: top row and left column.
        p.fillRect(QRect(QPoint(x0, y0), QPoint(x1 - 1, y0)), lightSteps[i]);
        p.fillRect(QRect(QPoint(x0, y0), QPoint(x0, y1 - 1)), lightSteps[i]);
    }
    // Face.
    const QRectF face(4, 4, w - 8, h - 8);
    QLinearGradient base(face.topLeft(), face.bottomRight());
    base.setColorAt(0.0, QColor(46, 104, 222));
    base.setColorAt(1.0, QColor(20, 54, 170));
    p.fillRect(face, base);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (lit) {
        // A pale halo first, so the yellow fades through white into the blue
        // instead of through a muddy grey.
        const QPointF hot(face.right() - 9, face.bottom() - 7);
        QRadialGradient halo(hot, 30.0);
        halo.setColorAt(0.0, QColor(236, 244, 255, 240));
        halo.setColorAt(0.45, QColor(190, 214, 255, 150));
        halo.setColorAt(1.0, QColor(140, 180, 255, 0));
        p.fillRect(face, halo);
        QRadialGradient glow(hot, 16.0);
        glow.setColorAt(0.0, QColor(255, 255, 210, 255));
        glow.setColorAt(0.3, QColor(255, 248, 60, 255));
        glow.setColorAt(0.65, QColor(255, 236, 40, 170));
        glow.setColorAt(1.0, QColor(255, 250, 200, 0));
        p.fillRect(face, glow);
    } else {
        QRadialGradient glow(face.center() + QPointF(0.5, 0.5), 21.0);
        glow.setColorAt(0.0, QColor(246, 250, 255, 235));
        glow.setColorAt(0.25, QColor(214, 230, 255, 200));
        glow.setColorAt(0.6, QColor(150, 190, 255, 110));
        glow.setColorAt(1.0, QColor(110, 160, 255, 0));
        p.fillRect(face, glow);
    }
    // Glassy sheen on the upper half of the face.
    QLinearGradient sheen(0, face.top(), 0, face.center().y());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 70));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(face.left(), face.top(), face.width(), face.height() / 2), sheen);
    p.restore();
}

// ---------------------------------------------------------------------------
// Lettering

QPainterPath textPath(const QFont &font, const QString &text)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// Maps the exact outline bounds of path onto target (stretching as needed).
QPainterPath fitPath(const QPainterPath &path, const QRectF &target)
{
    const QRectF b = path.boundingRect();
    QTransform t;
    t.translate(target.left(), target.top());
    t.scale(target.width() / b.width(), target.height() / b.height());
    t.translate(-b.left(), -b.top());
    return t.map(path);
}

void paintGoldLettering(QPainter &p, const QPainterPath &letters)
{
    const QRectF b = letters.boundingRect();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Drop shadow.
    p.setPen(QPen(QColor(0, 0, 0, 110), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawPath(letters.translated(2.0, 2.0));
    // Dark outline, then the yellow face on top of it.
    p.setPen(QPen(QColor(70, 36, 0), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(letters);
    QLinearGradient face(0, b.top(), 0, b.bottom());
    face.setColorAt(0.0, QColor(255, 255, 200));
    face.setColorAt(0.30, QColor(255, 250, 40));
    face.setColorAt(0.62, QColor(255, 214, 0));
    face.setColorAt(1.0, QColor(236, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(letters);
    p.restore();
}

// ---------------------------------------------------------------------------
// 256-colour reduction: median cut over the picture's own colours, then the
// nearest palette entry for every pixel. Deterministic by construction.

struct Box {
    std::vector<std::pair<QRgb, int>> colours; // colour, pixel count
};

QImage toIndexed256(const QImage &src)
{
    QHash<QRgb, int> histogram;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            ++histogram[line[x] | 0xff000000U];
    }
    std::vector<std::pair<QRgb, int>> all;
    all.reserve(histogram.size());
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        all.emplace_back(it.key(), it.value());
    std::sort(all.begin(), all.end()); // QHash order is not stable across runs

    std::vector<Box> boxes(1);
    boxes[0].colours = std::move(all);
    auto channel = [](QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
    while (boxes.size() < 256) {
        // Split the box whose widest channel, weighted by its pixel count, is largest.
        int bestBox = -1, bestCh = 0;
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const auto &cs = boxes[i].colours;
            if (cs.size() < 2)
                continue;
            long pixels = 0;
            for (const auto &c : cs)
                pixels += c.second;
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 255, hi = 0;
                for (const auto &c : cs) {
                    lo = std::min(lo, channel(c.first, ch));
                    hi = std::max(hi, channel(c.first, ch));
                }
                const double score = double(hi - lo) * std::sqrt(double(pixels));
                if (score > bestScore) {
                    bestScore = score;
                    bestBox = int(i);
                    bestCh = ch;
                }
            }
        }
        if (bestBox < 0)
            break;
        auto cs = std::move(boxes[bestBox].colours);
        std::stable_sort(cs.begin(), cs.end(), [&](const auto &a, const auto &b) {
            return channel(a.first, bestCh) < channel(b.first, bestCh);
        });
        long total = 0;
        for (const auto &c : cs)
            total += c.second;
        long run = 0;
        size_t cut = 1;
        for (size_t k = 0; k + 1 < cs.size(); ++k) {
            run += cs[k].second;
            cut = k + 1;
            if (run * 2 >= total)
                break;
        }
        Box second;
        second.colours.assign(cs.begin() + long(cut), cs.end());
        cs.resize(cut);
        boxes[bestBox].colours = std::move(cs);
        boxes.push_back(std::move(second));
    }

    QList<QRgb> palette;
    for (const auto &box : boxes) {
        double r = 0, g = 0, b = 0, n = 0;
        for (const auto &c : box.colours) {
            r += qRed(c.first) * double(c.second);
            g += qGreen(c.first) * double(c.second);
            b += qBlue(c.first) * double(c.second);
            n += c.second;
        }
        palette.append(qRgb(clampByte(r / n), clampByte(g / n), clampByte(b / n)));
    }
    // A full table of 256 entries, so the file is a plain 256-colour bitmap.
    while (palette.size() < 256)
        palette.append(qRgb(0, 0, 0));

    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    // The BMP writer copies whole scan lines, padding included: clear it, or
    // leftover memory would make two runs differ.
    for (int y = 0; y < out.height(); ++y)
        std::memset(out.scanLine(y), 0, size_t(out.bytesPerLine()));
    QHash<QRgb, int> nearest;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = line[x] | 0xff000000U;
            auto it = nearest.constFind(c);
            if (it == nearest.constEnd()) {
                int best = 0;
                long bestD = -1;
                for (int i = 0; i < int(boxes.size()); ++i) {
                    const long dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                               db = qBlue(c) - qBlue(palette[i]);
                    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                    if (bestD < 0 || d < bestD) {
                        bestD = d;
                        best = i;
                    }
                }
                it = nearest.insert(c, best);
            }
            dst[x] = uchar(it.value());
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// The pictures

constexpr QRgb kWhite = 0xffffffffU;

// Save button, lit look. White outside the ring is the transparency key.
QImage makeSaveButton(const QFont &letterFont, double scale = 1.0)
{
    // Render over a plate-coloured matte, so the anti-aliased rim blends
    // towards the background it will sit on rather than towards white.
    const int size = scaledLength(71, scale);
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(qRgb(70, 96, 98));
    {
        QPainter p(&img);
        if (scale != 1.0)
            p.scale(scale, scale);
        paintOkButton(p, true, letterFont);
    }
    // Key out everything whose centre lies outside the rim; nothing inside may
    // be pure white, or it would turn transparent too.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / scale - 35.5, dy = (y + 0.5) / scale - 35.5;
            if (dx * dx + dy * dy > 34.75 * 34.75)
                img.setPixel(x, y, kWhite);
            else if (img.pixel(x, y) == kWhite)
                img.setPixel(x, y, qRgb(254, 254, 254));
        }
    }
    return img;
}

QImage makeMainBackground(const QFont &letterFont, double scale = 1.0)
{
    QImage img = makeTreadPlate(scaledLength(393, scale), scaledLength(292, scale), 3.0, 5.0, 0x5eed0001U, scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (scale != 1.0)
        p.scale(scale, scale);
    // The window stretches this picture to 419 x 321 and places it at x = -8.
    // The save button's picture is drawn unscaled at window (309, 226); undo the
    // stretch so the painted copy lands exactly beneath it.
    const double sx = 393.0 / 419.0, sy = 292.0 / 321.0;
    p.translate((309.0 + 8.0) * sx, 226.0 * sy);
    p.scale(sx, sy);
    // Contact shadow on the plate.
    QRadialGradient shade(QPointF(36.8, 37.2), 37.0);
    shade.setColorAt(0.88, QColor(0, 0, 0, 120));
    shade.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QPointF(36.8, 37.2), 37.0, 37.0);
    paintOkButton(p, false, letterFont);
    p.end();
    return img;
}

QImage makeInfoBackground(const QFont &titleFont, const QFont &creditFont, double scale = 1.0)
{
    QImage img = makeTreadPlate(scaledLength(377, scale), scaledLength(233, scale), 11.0, 7.0, 0x5eed0002U, scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (scale != 1.0)
        p.scale(scale, scale);

    // A bevelled frame: the window has no border of its own.
    for (int i = 0; i < 3; ++i) {
        const int a = 90 - 25 * i;
        p.setPen(QColor(255, 255, 255, a));
        p.drawLine(i, i, 376 - i, i);
        p.drawLine(i, i, i, 232 - i);
        p.setPen(QColor(0, 0, 0, a + 40));
        p.drawLine(i + 1, 232 - i, 376 - i, 232 - i);
        p.drawLine(376 - i, i + 1, 376 - i, 232 - i);
    }

    // Title across nearly the whole width, rows 54 to 90.
    const QPainterPath title = fitPath(textPath(titleFont, QStringLiteral("ZARN POD MANAGER")), QRectF(11.0, 54.0, 355.0, 37.0));
    paintGoldLettering(p, title);
    // Credit line, rows 102 to 131, centred, in its natural proportions.
    const QPainterPath raw = textPath(creditFont, QStringLiteral("by Orin Vasko"));
    const QRectF rb = raw.boundingRect();
    const double h = 30.0, w = rb.width() * h / rb.height();
    const QPainterPath credit = fitPath(raw, QRectF(377.0 / 2.0 - w / 2.0, 102.0, w, h));
    paintGoldLettering(p, credit);

    // Plain-look return button at x 318..362, y 183..218.
    p.translate(318, 183);
    paintBlueSquare(p, false);
    p.end();
    return img;
}

// The lit square is the plain one's design without its top row and left
// column: the window draws it one pixel in from the painted copy's corner, at
// (319, 184), where the copy lies at (318, 183). The square is drawn on the
// window's device pixels, as in the background, and the picture cut from it
// where the program puts the picture's first pixel, so that the two line up
// at every scale.
QImage makeReturnButton(double scale = 1.0)
{
    const int left = toDevice(318, scale), top = toDevice(183, scale);
    QImage full(toDevice(318 + 45, scale) - left + 1, toDevice(183 + 36, scale) - top + 1, QImage::Format_RGB32);
    full.fill(Qt::black);
    {
        QPainter p(&full);
        if (scale != 1.0) {
            p.translate(318 * scale - left, 183 * scale - top);
            p.scale(scale, scale);
        }
        paintBlueSquare(p, true);
    }
    return full.copy(toDevice(319, scale) - left, toDevice(184, scale) - top, scaledLength(44, scale),
                     scaledLength(35, scale));
}

// Information button: two 16 x 16 suns in a 16-colour palette, purple as the key.
QImage makeInfoGlyph(double scale = 1.0)
{
    const QList<QRgb> palette = {
        qRgb(128, 0, 128),   // 0 key
        qRgb(84, 36, 0),     // 1 outline
        qRgb(236, 120, 0),   // 2 orange
        qRgb(255, 184, 0),   // 3 gold
        qRgb(255, 236, 0),   // 4 yellow
        qRgb(255, 255, 150), // 5 pale yellow
        qRgb(255, 255, 255), // 6 white
        qRgb(36, 36, 36),    // 7 grey outline
        qRgb(96, 96, 96),    // 8
        qRgb(128, 128, 128), // 9
        qRgb(160, 160, 160), // 10
        qRgb(192, 192, 192), // 11
        qRgb(224, 224, 224), // 12
        qRgb(244, 244, 244), // 13
        qRgb(0, 0, 0),       // 14 (unused)
        qRgb(0, 0, 0),       // 15 (unused)
    };
    // Colour index -> its grey counterpart for the right-hand glyph.
    const std::array<int, 7> toGrey = {0, 7, 8, 9, 11, 12, 13};

    // Drawn pixel by pixel around pixel (8, 8): at this size a sampled circle
    // turns to mush. A 7-pixel disc with a dark outline and eight short rays
    // standing free of it; everything stays within pixels 1..15, so column 0
    // is clear (the 17-pixel element shows one column of the right glyph).
    // A copy for a scale tests the same shapes at its pixels' centres, in the
    // design's pixels; each bound lies half way between two of the design's
    // whole pixels, so that at 1:1 every pixel falls as it always did, and a
    // denser copy draws the shapes finer instead of enlarging the pixels. The
    // rim is one device pixel wide at every scale.
    const int glyph = scaledLength(16, scale);
    const double step = 1.0 / scale;
    std::vector<std::vector<int>> colour(size_t(glyph), std::vector<int>(size_t(glyph), 0));
    for (int y = 0; y < glyph; ++y) {
        for (int x = 0; x < glyph; ++x) {
            const double u = (x + 0.5) / scale - 0.5 - 8, v = (y + 0.5) / scale - 0.5 - 8;
            const double r2 = u * u + v * v;
            const double au = std::abs(u), av = std::abs(v);
            int c = 0;
            if (r2 <= 12) {
                const bool rim = (u + step) * (u + step) + v * v > 12 || (u - step) * (u - step) + v * v > 12 ||
                                 u * u + (v + step) * (v + step) > 12 || u * u + (v - step) * (v - step) > 12;
                // Lit from the upper left: white glint, pale yellow, yellow, then
                // a gold rim turning orange on the shaded side.
                if (rim)
                    c = (u + v > 0.5) ? 2 : 3;
                else if (std::abs(u + 1) < 0.5 && std::abs(v + 1) < 0.5)
                    c = 6;
                else if (u + v < -0.5 && u < 0.5 && v < 0.5)
                    c = 5;
                else
                    c = (u + v > 1.5) ? 3 : 4;
            } else if (r2 <= 18) {
                c = 1; // outline
            } else {
                const bool across = au < 0.5 && av > 4.5 && av < 7.5;
                const bool down = av < 0.5 && au > 4.5 && au < 7.5;
                const bool diagonal = std::abs(au - av) < 0.5 && au > 3.5 && au < 5.5;
                if (across || down || diagonal) {
                    const double along = across ? av : au;
                    const bool inner = ((across || down) && along < 5.5) || (diagonal && au < 4.5);
                    c = inner ? 4 : ((across || down) && along > 6.5 ? 2 : 3);
                }
            }
            colour[size_t(y)][size_t(x)] = c;
        }
    }
    QImage img(2 * glyph, glyph, QImage::Format_Indexed8);
    img.setColorTable(palette);
    img.fill(0);
    for (int y = 0; y < glyph; ++y) {
        for (int x = 0; x < glyph; ++x) {
            img.setPixel(x, y, uint(colour[size_t(y)][size_t(x)]));
            img.setPixel(glyph + x, y, uint(toGrey[size_t(colour[size_t(y)][size_t(x)])]));
        }
    }
    return img;
}

// The program's icon: the lit OK button on transparency, drawn afresh at each
// size rather than scaled down from one, so the small ones stay crisp.
QImage makeIconImage(int size, const QFont &letterFont)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 71.0, size / 71.0);
    paintOkButton(p, true, letterFont);
    return img;
}

void appendLittleEndian(QByteArray &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One image of an .ico file: 32-bit BGRA rows bottom-up, then the 1-bit AND
// mask (every pixel drawn through the alpha channel), as Windows XP on reads
// them. The 256-pixel image is stored as PNG, as Windows Vista on expects.
QByteArray iconImageData(const QImage &image)
{
    if (image.width() >= 256) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
    const int w = image.width(), h = image.height();
    QByteArray out;
    appendLittleEndian(out, 40, 4); // BITMAPINFOHEADER
    appendLittleEndian(out, static_cast<uint32_t>(w), 4);
    appendLittleEndian(out, static_cast<uint32_t>(h * 2), 4); // colour rows and mask rows
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, 32, 2);
    appendLittleEndian(out, 0, 4); // BI_RGB
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, 0, 4);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb px = image.pixel(x, y); // premultiplied is not wanted here
            out.append(static_cast<char>(qBlue(px)));
            out.append(static_cast<char>(qGreen(px)));
            out.append(static_cast<char>(qRed(px)));
            out.append(static_cast<char>(qAlpha(px)));
        }
    }
    const int maskStride = ((w + 31) / 32) * 4;
    out.append(QByteArray(maskStride * h, '\0'));
    return out;
}

bool saveIcon(const QList<QImage> &images, const QString &path)
{
    QByteArray file;
    appendLittleEndian(file, 0, 2); // reserved
    appendLittleEndian(file, 1, 2); // an icon, not a cursor
    appendLittleEndian(file, static_cast<uint32_t>(images.size()), 2);
    QList<QByteArray> data;
    for (const QImage &image : images)
        data.append(iconImageData(image));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int size = images[i].width();
        file.append(static_cast<char>(size >= 256 ? 0 : size)); // 0 means 256
        file.append(static_cast<char>(size >= 256 ? 0 : size));
        file.append('\0'); // no palette
        file.append('\0');
        appendLittleEndian(file, 1, 2); // planes
        appendLittleEndian(file, 32, 2); // bits per pixel
        appendLittleEndian(file, static_cast<uint32_t>(data[i].size()), 4);
        appendLittleEndian(file, offset, 4);
        offset += static_cast<uint32_t>(data[i].size());
    }
    for (const QByteArray &d : data)
        file.append(d);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s (%lld images)\n", qPrintable(path), static_cast<long long>(images.size()));
    return true;
}

bool save(const QImage &img, const QString &dir, const QString &name, const QString &previewDir)
{
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".bmp");
    if (!img.save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    if (!previewDir.isEmpty()) {
        const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
        rgb.save(previewDir + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
        // An enlarged copy, for judging single pixels.
        const int zoom = img.width() < 100 ? 8 : 3;
        rgb.scaled(rgb.size() * zoom) // nearest-neighbour by default
            .save(previewDir + QLatin1Char('/') + name + QStringLiteral("_zoom.png"), "PNG");
    }
    std::printf("wrote %s (%dx%d)\n", qPrintable(path), img.width(), img.height());
    return true;
}

// Preview only: the pictures put together the way the two windows show them,
// to check that the lit buttons sit exactly on their painted copies.
QImage keyed(const QImage &img)
{
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = out.pixel(0, out.height() - 1);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (out.pixel(x, y) == key)
                out.setPixel(x, y, 0);
    return out;
}

void writeComposites(const QString &previewDir, const QString &picDir, const QFont &labelFont)
{
    const QImage bg(picDir + QStringLiteral("/main_background.bmp"));
    const QImage ok(picDir + QStringLiteral("/save_button.bmp"));
    const QImage glyph(picDir + QStringLiteral("/info_glyph.bmp"));
    for (int lit = 0; lit < 2; ++lit) {
        QImage win(394, 318, QImage::Format_RGB32);
        win.fill(qRgb(240, 240, 240));
        QPainter p(&win);
        p.drawImage(QRect(-8, 0, 419, 321), bg);
        p.setPen(QColor(0, 255, 255));
        p.setFont(labelFont);
        p.drawText(8, 13 + 19, QStringLiteral("POD Files Mounted..."));
        p.drawText(227, 13 + 19, QStringLiteral("0"));
        p.drawText(8, 216 + 19, QStringLiteral("Total Pods Available..."));
        p.drawText(227, 216 + 19, QStringLiteral("0"));
        p.drawImage(360, 8, keyed(glyph), 0, 0, 17, 17);
        p.fillRect(8, 33, 369, 180, QColor(192, 192, 192));
        if (lit)
            p.drawImage(309, 226, keyed(ok));
        p.end();
        win.save(previewDir + (lit ? QStringLiteral("/main_window_lit.png") : QStringLiteral("/main_window_plain.png")));
        win.scaled(win.size() * 3) // nearest-neighbour by default
            .copy(280 * 3, 200 * 3, 114 * 3, 118 * 3)
            .save(previewDir + (lit ? QStringLiteral("/main_corner_lit.png") : QStringLiteral("/main_corner_plain.png")));
    }
    const QImage info(picDir + QStringLiteral("/info_background.bmp"));
    const QImage ret(picDir + QStringLiteral("/return_button.bmp"));
    QImage win(377, 234, QImage::Format_RGB32);
    win.fill(qRgb(240, 240, 240));
    QPainter p(&win);
    p.drawImage(0, 0, info);
    p.drawImage(319, 184, ret);
    p.end();
    win.save(previewDir + QStringLiteral("/info_window_lit.png"));
    win.scaled(win.size() * 4) // nearest-neighbour by default
        .copy(300 * 4, 170 * 4, 77 * 4, 64 * 4)
        .save(previewDir + QStringLiteral("/info_corner_lit.png"));
}

} // namespace

int main(int argc, char **argv)
{
    // Text needs a font database, which needs a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString outDir, fontDir, previewDir;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--out"))
            outDir = args[i + 1];
        else if (args[i] == QLatin1String("--fonts"))
            fontDir = args[i + 1];
        else if (args[i] == QLatin1String("--preview"))
            previewDir = args[i + 1];
    }
    if (outDir.isEmpty() || fontDir.isEmpty()) {
        std::fprintf(stderr, "usage: generate_art --out DIR --fonts DIR [--preview DIR]\n");
        return 2;
    }

    // Only the bundled font, so the lettering is the same on every machine.
    const int boldId = QFontDatabase::addApplicationFont(fontDir + QStringLiteral("/LiberationSans-Bold.ttf"));
    if (boldId < 0) {
        std::fprintf(stderr, "cannot load the bundled bold font from %s\n", qPrintable(fontDir));
        return 1;
    }
    QFont bold(QFontDatabase::applicationFontFamilies(boldId).value(0));
    bold.setBold(true);
    bold.setPixelSize(120);
    bold.setHintingPreference(QFont::PreferNoHinting);
    bold.setKerning(true);

    QDir().mkpath(outDir);
    if (!previewDir.isEmpty())
        QDir().mkpath(previewDir);

    bool ok = true;
    const struct {
        double scale;
        const char *mark;
    } densities[] = {{1.0, ""}, {1.5, "@1.5x"}, {2.0, "@2x"}};
    for (const auto &density : densities) {
        const double scale = density.scale;
        const QString mark = QString::fromLatin1(density.mark);
        ok &= save(toIndexed256(makeMainBackground(bold, scale)), outDir, QStringLiteral("main_background") + mark,
                   previewDir);
        ok &= save(makeSaveButton(bold, scale), outDir, QStringLiteral("save_button") + mark, previewDir);
        ok &= save(makeInfoGlyph(scale), outDir, QStringLiteral("info_glyph") + mark, previewDir);
        ok &= save(toIndexed256(makeInfoBackground(bold, bold, scale)), outDir,
                   QStringLiteral("info_background") + mark, previewDir);
        ok &= save(makeReturnButton(scale), outDir, QStringLiteral("return_button") + mark, previewDir);
    }
    QList<QImage> icon;
    for (int size : {16, 24, 32, 48, 256})
        icon.append(makeIconImage(size, bold));
    ok &= saveIcon(icon, outDir + QStringLiteral("/tamsel.ico"));
    if (!previewDir.isEmpty())
        icon.last().save(previewDir + QStringLiteral("/icon_256.png"), "PNG");
    if (ok && !previewDir.isEmpty()) {
        const int regularId = QFontDatabase::addApplicationFont(fontDir + QStringLiteral("/LiberationSans-Regular.ttf"));
        QFont label(QFontDatabase::applicationFontFamilies(regularId).value(0));
        label.setPixelSize(19);
        writeComposites(previewDir, outDir, label);
    }
    return ok ? 0 : 1;
}
