// Renders both windows in the scenes of ScreenshotScenes.h and compares them,
// pixel for pixel, with the pictures kept in app/tests/golden/: any change of
// what the Qt build draws shows here. Each picture is also saved under the
// build folder (screenshots/), so that it can be looked at.
//
// After a change of the look that is meant, TAMSEL_RECORD_SCREENSHOTS=1 writes
// the kept pictures anew instead of comparing.

#include "ScreenshotScenes.h"
#include "TamselTestSupport.h"

#include "mountlist/MountList.h"
#include "ui/Scale.h"
#include "ui/StringGrid.h"
#include "ui/qt/QtPainter.h"
#include "QtTestMain.h"

#include <QDir>
#include <QTimer>

#include <cmath>

using tamseltest::Program;
using tamseltest::tableRowPoint;

namespace {

QString savedPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    return QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(name);
}

// The screen's density over the design's, as the test was started for.
double screenRatio()
{
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
}

// The scene's name on this screen: the design's density has none, a denser
// one its scale ("main-window@2x").
QString sceneAtScale(const char* scene)
{
    const double ratio = screenRatio();
    return QString::fromLatin1(scene) + (ratio == 1.0 ? QString() : QStringLiteral("@%1x").arg(ratio));
}

// The window's size on the device.
QSize onDevice(QSize size)
{
    return size * screenRatio();
}

QString goldenPath(const QString& scene)
{
    return QStringLiteral(GOLDEN_DIR "/qt-%1.png").arg(scene);
}

// Compares a picture with the kept one of its scene; on a difference the
// picture is saved beside the build's screenshots for a look.
void compareWithGolden(const QImage& picture, const char* designScene)
{
    const QString scene = sceneAtScale(designScene);
    const QImage shot = picture.convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(savedPath(scene)));
    if (qEnvironmentVariableIsSet("TAMSEL_RECORD_SCREENSHOTS")) {
        QVERIFY(shot.save(goldenPath(scene)));
        qInfo("Recorded %s", qPrintable(goldenPath(scene)));
        return;
    }
    const QImage golden = QImage(goldenPath(scene)).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!golden.isNull(), qPrintable("no kept picture " + goldenPath(scene)));
    QCOMPARE(shot.size(), golden.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) != golden.pixel(x, y)) {
                if (differing++ == 0)
                    first = {x, y};
            }
        }
    }
    if (differing > 0) {
        const QString actual = savedPath(scene + "-differs");
        shot.save(actual);
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ from %2, the first at (%3, %4); this run's picture: %5")
                             .arg(differing)
                             .arg(goldenPath(scene))
                             .arg(first.x())
                             .arg(first.y())
                             .arg(actual)));
    }
}

} // namespace

class TestScreenshots : public QObject {
    Q_OBJECT

private slots:
    void mainWindow();
    void mainWindowSmall();
    void informationWindow();
    void tableTextsStandWholeInTheirCells();
    void tableTextsStandWholeInTheirCells_data();
};

// The demo folder, a row toggled with a double-click: it stays current.
void TestScreenshots::mainWindow()
{
    fixtures::TempFolder folder;
    screenshots::makeDemoFolder(folder);
    Program program(folder);
    QTest::mouseDClick(program.window1(), Qt::LeftButton, {}, tableRowPoint(screenshots::ToggledRow));
    QVERIFY(QTest::qWaitForWindowExposed(program.window1()));
    const QImage image = program.window1()->grab().toImage();
    QCOMPARE(image.size(), onDevice(QSize(394, 318)));
    compareWithGolden(image, screenshots::MainScene);
}

void TestScreenshots::mainWindowSmall()
{
    fixtures::TempFolder folder;
    screenshots::makeSmallFolder(folder);
    Program program(folder);
    QVERIFY(QTest::qWaitForWindowExposed(program.window1()));
    compareWithGolden(program.window1()->grab().toImage(), screenshots::SmallScene);
}

// The information window with the pointer over the return button, which has
// shown itself.
void TestScreenshots::informationWindow()
{
    fixtures::TempFolder folder;
    screenshots::makeDemoFolder(folder);
    Program program(folder);
    QImage image;
    QTimer::singleShot(0, program.window2(), [&] {
        QTest::mouseMove(program.window2(), tamseltest::ReturnButton);
        image = program.window2()->grab().toImage();
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, tamseltest::ReturnButton);
    });
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::InformationButton);
    QCOMPARE(image.size(), onDevice(QSize(377, 234)));
    compareWithGolden(image, screenshots::InformationScene);
}

void TestScreenshots::tableTextsStandWholeInTheirCells_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

// Every text the table shows, drawn in the table's font as the layer draws it
// in a cell, from 2 pixels in, on a device of each density: in solid pixels,
// and its last pixel of ink lies before the cell's right edge and its lowest
// above the row's bottom, where the cell's clip would cut it ("   Mounted"
// once read "Mountec"; descenders and underscores once lost their feet).
void TestScreenshots::tableTextsStandWholeInTheirCells()
{
    QFETCH(double, ratio);
    fixtures::TempFolder folder;
    screenshots::makeSmallFolder(folder);
    Program program(folder);
    const ui::StringGrid& table = program.table();
    const struct {
        std::string_view text;
        int column;
    } texts[] = {
        {PodTexts::HeaderMounted, 0},
        {mountlist::MountedYes, 0},
        {mountlist::MountedNo, 0},
        {PodTexts::HeaderTrackName, 1},
        {mountlist::RequiredFileText, 1},
        {mountlist::CantReadTrackNameText, 1},
        {PodTexts::HeaderPodName, 2},
        // Descenders and an underscore, the row's lowest strokes.
        {"Wgyj Qp_|", 1},
        {"track_01.pod", 2},
    };
    for (const auto& [text, column] : texts) {
        const int cellWidth = tamselplaces::ColumnWidths[column];
        // Drawn from 2 pixels inside a cell at the top, in a box that cuts
        // nothing, so that ink below the cell's bottom edge would show.
        QImage canvas(static_cast<int>(std::ceil(400 * ratio)), static_cast<int>(std::ceil(40 * ratio)),
                      QImage::Format_RGB32);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::white);
        {
            ui::qt::QtPainter painter(&canvas);
            painter.drawText({2, 2, 398, 38}, text, table.font(), {0, 0, 0});
        }
        int inkEnd = 0;
        int inkBottom = 0;
        int fringe = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const QRgb pixel = canvas.pixel(x, y);
                if (pixel != qRgb(255, 255, 255)) {
                    inkEnd = std::max(inkEnd, x + 1);
                    inkBottom = std::max(inkBottom, y + 1);
                    fringe += pixel != qRgb(0, 0, 0);
                }
            }
        }
        QVERIFY(inkEnd > 0);
        const QString shown = QString::fromLatin1(text.data(), qsizetype(text.size()));
        // Solid, as the design's raster face draws: no pixel between the
        // text's colour and the cell's.
        QVERIFY2(fringe == 0, qPrintable(QStringLiteral("\"%1\" has %2 grey pixels").arg(shown).arg(fringe)));
        // The row is 15 pixels high; its line lies below, from where the
        // layer puts the row's bottom edge (halves up).
        const int rowEnd = static_cast<int>(std::floor(tamselplaces::RowHeight * ratio + 0.5));
        QVERIFY2(inkBottom <= rowEnd, qPrintable(QStringLiteral("\"%1\" inks %2 device rows of a row of %3")
                                                     .arg(shown)
                                                     .arg(inkBottom)
                                                     .arg(rowEnd)));
        // The cell's last device pixel that no rounding gives to the line.
        const int cellEnd = static_cast<int>(std::floor(cellWidth * ratio));
        QVERIFY2(inkEnd <= cellEnd, qPrintable(QStringLiteral("\"%1\" inks %2 device pixels of a cell of %3")
                                                  .arg(QString::fromLatin1(text.data(), qsizetype(text.size())))
                                                  .arg(inkEnd)
                                                  .arg(cellEnd)));
    }
}

TAMSEL_QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
