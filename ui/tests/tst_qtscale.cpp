// Pictures on a screen of 1.5 or twice the design's density (run with
// QT_SCALE_FACTOR=1.5 or 2): drawn from their copies for that density, pixel
// for pixel, not enlarged from the design's pixels; a keyed copy leaves its
// key colour out with no fringe; a picture the design stretches is stretched
// from the sharper copy to the nearest pixel. The pointer over a device pixel
// reaches the element as the logical pixel painted there.

#include "QtTestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Picture.h"
#include "ui/Scale.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;
const QColor Backdrop(10, 20, 30);

// The screen's density over the design's, as the test was started for.
double screenRatio()
{
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor ? std::atof(factor) : 1.0;
}

// A sharper copy of the design's picture for dpi: n x n pixels, green and
// blue in a checkerboard of single pixels inside white corners, which no
// enlargement of the red picture could give; the copies for 1.5 and 2 start
// the checkerboard with opposite colours, so that the wrong one shows.
ui::Image sharperCopy(int dpi)
{
    const int n = 4 * dpi / 96;
    const int c = n / 4;
    const int phase = dpi == 144 ? 0 : 1;
    std::vector<std::uint32_t> sharp(static_cast<std::size_t>(n * n));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const bool corner = (x < c || x >= n - c) && (y < c || y >= n - c);
            sharp[static_cast<std::size_t>(y * n + x)] = corner ? White : ((x + y + phase) % 2 ? Blue : Green);
        }
    }
    return ui::Image({n, n}, std::move(sharp), dpi);
}

// The design's 4 x 4 red picture with white corners, with its copies for 1.5
// and 2 times the design's density, as the program's pictures have them.
ui::Image pictureWithCopies()
{
    std::vector<std::uint32_t> design(16, Red);
    for (const int corner : {0, 3, 12, 15})
        design[static_cast<std::size_t>(corner)] = White;
    return ui::Image({4, 4}, std::move(design)).withCopy(sharperCopy(144)).withCopy(sharperCopy(192));
}

// The colour the copy has at a device pixel of the picture.
QColor copyColour(const ui::Image& image, double ratio, int x, int y)
{
    const ui::Image& copy = image.copyFor(static_cast<int>(96 * ratio));
    const ui::Colour c = ui::colourOf(copy.pixels()[static_cast<std::size_t>(y * copy.size().width + x)]);
    return {c.red, c.green, c.blue};
}

class PaletteScope {
public:
    PaletteScope()
        : m_saved(QApplication::palette())
    {
        QPalette palette = m_saved;
        palette.setColor(QPalette::Button, Backdrop);
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

} // namespace

class TestQtScale : public QObject {
    Q_OBJECT

private slots:
    void picturesFromTheirSharperCopies();
    void pointerOnTheDevicePixelsOfALogicalOne();
};

void TestQtScale::picturesFromTheirSharperCopies()
{
    ui::Application app;
    PaletteScope palette;
    auto& form = app.createForm<ui::Form>(ui::Size{100, 60});
    const double ratio = screenRatio();
    const ui::Image image = pictureWithCopies();
    auto& plain = form.add<ui::Picture>();
    plain.setGeometry({10, 10, 4, 4});
    plain.setImage(image);
    auto& keyed = form.add<ui::Picture>();
    keyed.setGeometry({30, 10, 4, 4});
    keyed.setImage(image);
    keyed.setTransparency(ui::Picture::Transparency::KeyColour);
    auto& stretched = form.add<ui::Picture>();
    stretched.setGeometry({50, 10, 8, 8});
    stretched.setImage(image);
    stretched.setScaling(ui::Picture::Scaling::Stretched);

    const QPixmap grabbed = uitest::window(form)->grab();
    QCOMPARE(grabbed.devicePixelRatio(), ratio);
    const QImage shot = grabbed.toImage();
    const auto device = [ratio](int logical) { return static_cast<int>(logical * ratio); };
    QCOMPARE(shot.size(), QSize(device(100), device(60)));

    const int n = static_cast<int>(4 * ratio);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const QColor expected = copyColour(image, ratio, x, y);
            QCOMPARE(shot.pixelColor(device(10) + x, device(10) + y), expected);
            // The key colour, white, is left out whole: the backdrop, never a
            // blend of white with the pixels beside it.
            QCOMPARE(shot.pixelColor(device(30) + x, device(10) + y), expected == QColor(Qt::white) ? Backdrop : expected);
            // Twice the design's size: each of the copy's pixels a 2 x 2 block.
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                QCOMPARE(shot.pixelColor(device(50) + 2 * x + dx, device(10) + 2 * y + dy), expected);
        }
    }
}

// Qt hands a pointer over in its own scaled pixels, between two of them on a
// device pixel that is not a logical pixel's first: at 2x, device pixel 637
// comes as 318.5, which Qt's own rounding would make 319, a pixel right of
// what is painted there.
void TestQtScale::pointerOnTheDevicePixelsOfALogicalOne()
{
    ui::Application app;
    auto& form = app.createForm<ui::Form>(ui::Size{100, 60});
    auto& picture = form.add<ui::Picture>();
    picture.setGeometry({0, 0, 100, 60});
    std::vector<ui::Point> seen;
    picture.mouseMoved().add([&](ui::Picture&, ui::ShiftState, ui::Point at) { seen.push_back(at); });
    form.show();
    const double ratio = screenRatio();
    const ui::Scale scale(static_cast<int>(96 * ratio));
    QWidget* window = uitest::window(form);
    for (int device = 60; device < 70; ++device) {
        seen.clear();
        const QPointF position(device / ratio, device / ratio);
        QMouseEvent move(QEvent::MouseMove, position, window->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QCOMPARE(seen.size(), std::size_t{1});
        // The logical pixel whose painted area holds the device pixel.
        const int logical = scale.toLogical(device);
        QVERIFY(scale.toDevice(logical) <= device && device < scale.toDevice(logical + 1));
        QCOMPARE(seen.front(), (ui::Point{logical, logical}));
    }
}

QTEST_MAIN(TestQtScale)
#include "tst_qtscale.moc"
