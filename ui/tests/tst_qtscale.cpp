// Pictures on a screen of twice the design's density (run with
// QT_SCALE_FACTOR=2): drawn from their copies for that density, pixel for
// pixel, not enlarged from the design's pixels; a keyed copy leaves its key
// colour out with no fringe; a picture the design stretches is stretched from
// the sharper copy to the nearest pixel.

#include "QtTestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Picture.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;
const QColor Backdrop(10, 20, 30);

// The design's 4 x 4 red picture with white corners, and its copy for 192
// dots to the inch: 8 x 8, green and blue in a checkerboard of single pixels
// inside the same white corners, which no enlargement of the red picture
// could give.
ui::Image pictureWithCopy()
{
    std::vector<std::uint32_t> design(16, Red);
    for (const int corner : {0, 3, 12, 15})
        design[static_cast<std::size_t>(corner)] = White;
    std::vector<std::uint32_t> sharp(64);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool corner = (x < 2 || x > 5) && (y < 2 || y > 5);
            sharp[static_cast<std::size_t>(y * 8 + x)] = corner ? White : ((x + y) % 2 ? Blue : Green);
        }
    }
    return ui::Image({4, 4}, std::move(design)).withCopy(ui::Image({8, 8}, std::move(sharp), 192));
}

// The colour the copy has at a device pixel of the picture.
QColor copyColour(const ui::Image& image, int x, int y)
{
    const ui::Colour c = ui::colourOf(image.copyFor(192).pixels()[static_cast<std::size_t>(y * 8 + x)]);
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
};

void TestQtScale::picturesFromTheirSharperCopies()
{
    ui::Application app;
    PaletteScope palette;
    auto& form = app.createForm<ui::Form>(ui::Size{100, 60});
    const ui::Image image = pictureWithCopy();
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
    QCOMPARE(grabbed.devicePixelRatio(), 2.0);
    const QImage shot = grabbed.toImage();
    QCOMPARE(shot.size(), QSize(200, 120));

    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const QColor expected = copyColour(image, x, y);
            QCOMPARE(shot.pixelColor(20 + x, 20 + y), expected);
            // The key colour, white, is left out whole: the backdrop, never a
            // blend of white with the pixels beside it.
            QCOMPARE(shot.pixelColor(60 + x, 20 + y), expected == QColor(Qt::white) ? Backdrop : expected);
            // Twice the size: each of the copy's pixels a 2 x 2 block.
            for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                QCOMPARE(shot.pixelColor(100 + 2 * x + dx, 20 + 2 * y + dy), expected);
        }
    }
}

QTEST_MAIN(TestQtScale)
#include "tst_qtscale.moc"
