/*
 * Places pictures made from small in-memory bitmaps on a coloured form and checks which pixels
 * reach a grab of the window and which mouse input reaches which picture. Painting tests grab
 * without showing the form. Input tests show it and wait for exposure first, then send events to
 * the window and not to a picture, so that the routing to the picture is tested too. Signal spies
 * watch the widget, while handlers set on ui::Picture watch the other side of the same event.
 */
#include "QtTestSupport.h"

#include "ui/Form.h"
#include "ui/Picture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QColor Backdrop(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);

// A 4 x 4 red image with white corners; the bottom-left pixel is white.
QImage cornerImage()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Red);
    for (const QPoint corner : {QPoint(0, 0), QPoint(3, 0), QPoint(0, 3), QPoint(3, 3)})
        image.setPixelColor(corner, White);
    return image;
}

QImage filled(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A form filled with a colour of its own, so that what a picture does not paint
// shows through.
struct Scene {
    explicit Scene(QSize size = QSize(377, 234))
        : form(ui::qt::fromQt(size))
        , window(ui::qt::widget(form))
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Button, Backdrop);
        window.setPalette(palette);
    }
    // A picture of a bitmap made on the spot, where the program gives a resource.
    ui::Picture* add(QRect geometry, const QImage& image)
    {
        // Geometry goes through the ui-side object, but the bitmap through its widget, which takes
        // a QImage directly.
        auto& picture = form.add<ui::Picture>();
        picture.setGeometry(ui::qt::fromQt(geometry));
        ui::qt::widget(picture).setImage(image);
        return &picture;
    }
    ui::Form form;
    ui::qt::FormWindow& window;
};

ui::qt::PictureWidget* widget(ui::Picture* picture)
{
    return &ui::qt::widget(*picture);
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void keyColourIsBottomLeftPixel();
    void transparency_data();
    void transparency();
    void unscaledFromTopLeft();
    void stretched();
    void clickReportsPosition_data();
    void clickReportsPosition();
    void pressOutsideIsNoClick();
    void moveReportsPosition();
    void hiddenPictureLetsInputThrough();
};

void TestPicture::keyColourIsBottomLeftPixel()
{
    Scene scene;
    QImage image = filled(QSize(32, 16), QColor(255, 255, 0));
    // (0, 15) is the bottom-left pixel of the 32 x 16 bitmap and the only one that is not yellow,
    // so a key colour read from another place shows at once.
    image.setPixelColor(0, 15, QColor(128, 0, 128));
    ui::Picture* picture = scene.add(QRect(0, 0, 17, 17), image);
    QCOMPARE(picture->keyColour().value_or(ui::Colour{}), (ui::Colour{128, 0, 128}));
    // The size reported is the bitmap's, not the 17 x 17 of the element.
    QCOMPARE(picture->pictureSize(), (ui::Size{32, 16}));
}

void TestPicture::transparency_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QColor>("corner");
    QTest::newRow("opaque") << false << White;
    QTest::newRow("key colour") << true << Backdrop;
}

void TestPicture::transparency()
{
    QFETCH(bool, transparent);
    QFETCH(QColor, corner);
    Scene scene;
    ui::Picture* picture = scene.add(QRect(10, 10, 6, 6), cornerImage());
    picture->setTransparency(transparent ? ui::Picture::Transparency::KeyColour : ui::Picture::Transparency::Opaque);
    const QImage image = scene.window.grab().toImage();
    // The picture starts at (10, 10), so these are bitmap pixels (0, 0), (3, 3) and (1, 1): two
    // white corners, which change with the mode, and a red one, which does not.
    QCOMPARE(image.pixelColor(10, 10), corner);
    QCOMPARE(image.pixelColor(13, 13), corner);
    QCOMPARE(image.pixelColor(11, 11), Red);
}

void TestPicture::unscaledFromTopLeft()
{
    Scene scene;
    // The 6 x 6 element covers 10 to 15 both ways, the bitmap only 10 to 13, so (14, 14) lies in
    // the element but past the bitmap.
    scene.add(QRect(10, 10, 6, 6), cornerImage());
    const QImage image = scene.window.grab().toImage();
    QCOMPARE(image.pixelColor(12, 10), Red);   // picture row 0
    QCOMPARE(image.pixelColor(13, 13), White); // bottom-right pixel at (3, 3)
    QCOMPARE(image.pixelColor(14, 14), Backdrop); // beyond the bitmap: nothing drawn
}

void TestPicture::stretched()
{
    Scene scene;
    ui::Picture* picture = scene.add(QRect(0, 0, 40, 40), cornerImage());
    picture->setScaling(ui::Picture::Scaling::Stretched);
    // 40 pixels for 4 make a bitmap pixel 10 wide: 2 falls in pixel 0, 38 in pixel 3 and 20 in
    // pixel 2, so (20, 20) shows the red of (2, 2).
    const QImage image = scene.window.grab().toImage();
    QCOMPARE(image.pixelColor(2, 2), White);   // corner pixel, ten times as large
    QCOMPARE(image.pixelColor(38, 38), White);
    QCOMPARE(image.pixelColor(20, 20), Red);
}

void TestPicture::clickReportsPosition_data()
{
    QTest::addColumn<QPoint>("inWindow");
    QTest::addColumn<QPoint>("inPicture");
    // A position in the picture is the window's less the corner (309, 226): 345 - 309 = 36. In the
    // last case 381 - 309 = 72, the last pixel of a 73-pixel element.
    QTest::newRow("top-left") << QPoint(309, 226) << QPoint(0, 0);
    QTest::newRow("middle") << QPoint(345, 262) << QPoint(36, 36);
    QTest::newRow("bottom-right") << QPoint(381, 298) << QPoint(72, 72);
}

void TestPicture::clickReportsPosition()
{
    QFETCH(QPoint, inWindow);
    QFETCH(QPoint, inPicture);
    Scene scene(QSize(394, 318)); // the main window, with its save button
    // The bitmap covers just the first 4 pixels both ways, and with the key colour left out its
    // corners are not painted. Clicks at (0, 0), (36, 36) and (72, 72) count all the same, so the
    // hit area is the whole element.
    ui::Picture* picture = scene.add(QRect(309, 226, 73, 73), cornerImage());
    picture->setTransparency(ui::Picture::Transparency::KeyColour);
    int handled = 0;
    // A failing QCOMPARE in here returns from the handler alone; handled then stays 0 and the
    // check after the click ends the test.
    picture->setOnClick([&](ui::Picture& sender) {
        QCOMPARE(&sender, picture);
        ++handled;
    });
    scene.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    QSignalSpy spy(widget(picture), &ui::qt::PictureWidget::clicked);
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, inWindow);
    QCOMPARE(handled, 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), inPicture);
}

void TestPicture::pressOutsideIsNoClick()
{
    Scene scene;
    ui::Picture* picture = scene.add(QRect(50, 50, 20, 20), cornerImage());
    scene.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    QSignalSpy spy(widget(picture), &ui::qt::PictureWidget::clicked);
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, QPoint(40, 40));
    // The left click at (40, 40) misses the element, which spans 50 to 69; this one is inside it,
    // but with the wrong button.
    QTest::mouseClick(&scene.window, Qt::RightButton, {}, QPoint(55, 55));
    QCOMPARE(spy.count(), 0);
}

void TestPicture::moveReportsPosition()
{
    Scene scene;
    ui::Picture* background = scene.add(QRect(0, 0, 377, 233), filled(QSize(377, 233), Red));
    QPoint handled;
    background->setOnMouseMove([&](ui::Picture&, ui::ShiftState, int x, int y) { handled = QPoint(x, y); });
    scene.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    QSignalSpy spy(widget(background), &ui::qt::PictureWidget::mouseMoved);
    QTest::mouseMove(&scene.window, QPoint(319, 185));
    // The move may arrive only when the event loop runs, so the count is polled instead of read
    // once.
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(319, 185));
    QCOMPARE(handled, QPoint(319, 185));
}

void TestPicture::hiddenPictureLetsInputThrough()
{
    // The information window's arrangement: a background picture with a smaller
    // picture over it, hidden.
    Scene scene;
    ui::Picture* background = scene.add(QRect(0, 0, 377, 233), filled(QSize(377, 233), Red));
    // Added second, so it lies over the background. Its element spans x 319 to 368 and y 184 to
    // 224, its bitmap only up to 362 and 218.
    ui::Picture* button = scene.add(QRect(319, 184, 50, 41), filled(QSize(44, 35), White));
    button->hide();
    scene.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    QSignalSpy backgroundMoves(widget(background), &ui::qt::PictureWidget::mouseMoved);
    QSignalSpy backgroundClicks(widget(background), &ui::qt::PictureWidget::clicked);
    QSignalSpy buttonMoves(widget(button), &ui::qt::PictureWidget::mouseMoved);
    QSignalSpy buttonClicks(widget(button), &ui::qt::PictureWidget::clicked);

    QTest::mouseMove(&scene.window, QPoint(340, 200));
    QTRY_COMPARE(backgroundMoves.count(), 1);
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, QPoint(341, 200));
    QCOMPARE(backgroundClicks.count(), 1);
    QCOMPARE(buttonMoves.count(), 0);
    QCOMPARE(buttonClicks.count(), 0);

    // Shown, it takes the input over its whole element, the strips beyond its
    // bitmap included, and the background sees none of it.
    button->show();
    // Moves are counted from 0 again, while backgroundClicks keeps its earlier click, which is why
    // the last check expects 1.
    backgroundMoves.clear();
    QTest::mouseMove(&scene.window, QPoint(365, 222));
    QTRY_COMPARE(buttonMoves.count(), 1);
    QTest::mouseClick(&scene.window, Qt::LeftButton, {}, QPoint(366, 222));
    QCOMPARE(buttonClicks.count(), 1);
    QCOMPARE(backgroundMoves.count(), 0);
    QCOMPARE(backgroundClicks.count(), 1);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
