// What the elements look like on Qt, pixel for pixel where it matters: the
// pictures' scaling and key colour, the labels' font, colour and missing
// background, the table's colours, lines, edge, text indent and clipping, in
// the system's colours where the design asks for them.

#include "QtTestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"
#include "QtTestMain.h"
#include "ui/tests/TestApplication.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QTest>

namespace {

const QColor Backdrop(10, 20, 30);
const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);
// The design's table colours, which the main window gives its table: teal
// header cells with black lines, silver data cells with grey ones.
constexpr ui::StringGrid::Colours TableColours{{0, 128, 128}, {0, 0, 0}, {192, 192, 192}, {128, 128, 128}};

// A 4 x 4 red image with white corners.
ui::Image cornerImage()
{
    std::vector<std::uint32_t> pixels(16, 0xFF0000);
    for (const int corner : {0, 3, 12, 15})
        pixels[static_cast<std::size_t>(corner)] = 0xFFFFFF;
    return ui::Image({4, 4}, std::move(pixels));
}

// The application's palette with a face colour of its own, so that what an
// element does not paint shows through, and a window-text colour that is not
// black.
class PaletteScope {
public:
    PaletteScope()
        : m_saved(QApplication::palette())
    {
        QPalette palette = m_saved;
        palette.setColor(QPalette::Button, Backdrop);
        palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

struct Scene {
    ui::Application app = uitest::applicationReusingToolkit();
    PaletteScope palette;
    ui::Form& form = app.createForm<ui::Form>(ui::Size{394, 318});
    QImage grab() const { return uitest::window(form)->grab().toImage(); }
};

} // namespace

class TestQtPainter : public QObject {
    Q_OBJECT

private slots:
    void pictures();
    void labels();
    void table();
    void tableTextIndentAndClip();
};

void TestQtPainter::pictures()
{
    Scene scene;
    auto& unscaled = scene.form.add<ui::Picture>();
    unscaled.setGeometry({10, 10, 6, 6});
    unscaled.setImage(cornerImage());
    auto& keyed = scene.form.add<ui::Picture>();
    keyed.setGeometry({30, 10, 6, 6});
    keyed.setImage(cornerImage());
    keyed.setTransparency(ui::Picture::Transparency::KeyColour);
    auto& stretched = scene.form.add<ui::Picture>();
    stretched.setGeometry({100, 100, 40, 40});
    stretched.setImage(cornerImage());
    stretched.setScaling(ui::Picture::Scaling::Stretched);
    const QImage image = scene.grab();

    QCOMPARE(image.pixelColor(10, 10), White);
    QCOMPARE(image.pixelColor(12, 10), Red);
    QCOMPARE(image.pixelColor(13, 13), White);    // the bitmap's bottom-right pixel at (3, 3)
    QCOMPARE(image.pixelColor(14, 14), Backdrop); // beyond the bitmap: nothing drawn
    QCOMPARE(image.pixelColor(30, 10), Backdrop); // the key colour left out
    QCOMPARE(image.pixelColor(31, 11), Red);
    QCOMPARE(image.pixelColor(102, 102), White);  // a corner pixel, ten times as large
    QCOMPARE(image.pixelColor(138, 138), White);
    QCOMPARE(image.pixelColor(120, 120), Red);
}

void TestQtPainter::labels()
{
    Scene scene;
    auto& label = scene.form.add<ui::Label>();
    label.setGeometry({8, 13, 10, 24});
    label.setFont({"DejaVu Sans", 19, ui::FontWeight::Bold, {}});
    label.setColour({0, 255, 255});
    label.setText("HHHH o");
    // Measured in the font it paints with.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(19);
    font.setBold(true);
    const QFontMetrics metrics(font);
    QCOMPARE(label.width(), metrics.horizontalAdvance(QStringLiteral("HHHH o")));
    QCOMPARE(label.height(), metrics.height());
    const QImage image = scene.grab();
    bool ink = false;
    for (int y = label.y(); y <= label.geometry().bottom() && !ink; ++y)
        for (int x = label.x(); x <= label.geometry().right() && !ink; ++x)
            ink = image.pixelColor(x, y) == QColor(0, 255, 255);
    QVERIFY2(ink, "no pixel in the text colour");
    // No background: the top-left corner holds no ink, and the face shows.
    QCOMPARE(image.pixelColor(label.x(), label.y()), Backdrop);
}

void TestQtPainter::table()
{
    Scene scene;
    auto& grid = scene.form.add<ui::StringGrid>();
    grid.setGeometry({8, 33, 369, 180});
    grid.setColumnWidths({57, 207, 98, 64});
    grid.setRowHeight(15);
    grid.setInnerSize({365, 176});
    grid.setColours(TableColours);
    grid.setRowCount(5);
    grid.setCellProvider([](int, int) { return std::string("HHHH"); });
    grid.setCurrentRow(4);
    const QImage image = scene.grab();
    const auto at = [&](int x, int y) { return image.pixelColor(8 + x, 33 + y); };
    const QPalette palette = QApplication::palette();
    QCOMPARE(at(2 + 58 + 150, 2 + 7), QColor(0, 128, 128));          // header cell, right of its text
    QCOMPARE(at(2 + 58 + 150, 2 + 2 * 16 + 7), QColor(192, 192, 192)); // data cell
    QCOMPARE(at(2 + 57, 2 + 7), QColor(0, 0, 0));                     // between header cells
    QCOMPARE(at(30, 2 + 15), QColor(0, 0, 0));                         // below the header
    QCOMPARE(at(2 + 57, 2 + 2 * 16 + 7), QColor(128, 128, 128));      // between data cells
    QCOMPARE(at(30, 2 + 2 * 16 + 15), QColor(128, 128, 128));         // below a data row
    QCOMPARE(at(2 + 58 + 150, 2 + 4 * 16 + 7), palette.color(QPalette::Highlight));
    QCOMPARE(at(30, 2 + 6 * 16), QColor(192, 192, 192));              // below the rows
    QCOMPARE(at(0, 0), QColor(128, 128, 128));                         // the sunken edge's outer shadow
    QCOMPARE(at(368, 179), White);                                     // and outer highlight
    // The text of a row that is not highlighted: the system's window-text colour.
    bool ink = false;
    for (int y = 2 + 2 * 16; y < 2 + 3 * 16 && !ink; ++y)
        for (int x = 2 + 58; x < 2 + 58 + 60 && !ink; ++x) {
            const QColor pixel = at(x, y);
            ink = pixel.red() > 150 && pixel.green() < 60 && pixel.blue() < 60;
        }
    QVERIFY(ink);
}

void TestQtPainter::tableTextIndentAndClip()
{
    Scene scene;
    auto& grid = scene.form.add<ui::StringGrid>();
    grid.setGeometry({0, 0, 369, 180});
    grid.setColumnWidths({57, 207, 98, 64});
    grid.setRowHeight(15);
    grid.setInnerSize({365, 176});
    grid.setColours(TableColours);
    grid.setRowCount(3);
    grid.setCellProvider([](int row, int column) {
        return row == 2 && column == 0 ? std::string(40, 'W') : std::string();
    });
    const QImage image = scene.grab();
    const QColor silver(192, 192, 192);
    const int top = 2 + 2 * 16;
    // Two pixels inside the cell's left and top edges hold no ink.
    for (int x = 2; x < 4; ++x)
        for (int y = top; y < top + 15; ++y)
            QCOMPARE(image.pixelColor(x, y), silver);
    for (int x = 2; x < 2 + 57; ++x)
        QCOMPARE(image.pixelColor(x, top), silver);
    // Some ink inside the cell, none past its line: the text is cut at the cell.
    bool ink = false;
    for (int x = 4; x < 2 + 57 && !ink; ++x)
        for (int y = top + 2; y < top + 15 && !ink; ++y)
            ink = image.pixelColor(x, y) != silver;
    QVERIFY(ink);
    QCOMPARE(image.pixelColor(2 + 57, top + 7), QColor(128, 128, 128));
    for (int x = 2 + 58; x < 2 + 58 + 40; ++x)
        for (int y = top; y < top + 15; ++y)
            QCOMPARE(image.pixelColor(x, y), silver);
}

TAMSEL_QTEST_MAIN(TestQtPainter)
#include "tst_qtpainter.moc"
