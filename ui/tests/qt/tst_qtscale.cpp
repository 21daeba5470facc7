// Pictures on a screen of 1.5 or twice the design's density (run with
// QT_SCALE_FACTOR=1.5 or 2): drawn from their copies for that density, pixel
// for pixel, not enlarged from the design's pixels; a keyed copy leaves its
// key colour out with no fringe; a picture the design stretches is stretched
// from the sharper copy to the nearest pixel. The pointer over a device pixel
// reaches the element as the logical pixel painted there.

#include "QtTestSupport.h"

#include "ui/Application.h"
#include "ui/Element.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Painter.h"
#include "ui/Picture.h"
#include "ui/Scale.h"
#include "QtTestMain.h"
#include "ui/tests/TestApplication.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QProcess>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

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
    ui::Application app = uitest::applicationReusingToolkit();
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

namespace {

// An element in one colour that records where its form hands it the
// pointer, in the form's coordinates, and the wheel's turns.
class InputRecorder : public ui::Element {
public:
    InputRecorder(ui::Form& form, const ui::Rect& area, ui::Colour colour)
        : Element(form)
        , m_colour(colour)
    {
        setGeometry(area);
    }

    std::vector<ui::Point> moves;
    std::vector<ui::Point> presses;
    int releases = 0;
    int wheelTurns = 0;

protected:
    void paint(ui::Painter& painter) const override
    {
        painter.fillRect({0, 0, geometry().width, geometry().height}, m_colour);
    }
    bool isOpaque() const override { return true; }
    void mouseMove(ui::MouseButtons, ui::ShiftState, ui::Point at) override { moves.push_back(at + origin()); }
    void mousePress(ui::MouseButton, ui::ShiftState, ui::Point at, int) override { presses.push_back(at + origin()); }
    void mouseRelease(ui::MouseButton, ui::ShiftState, ui::Point) override { ++releases; }
    void wheel(int, ui::ShiftState) override { ++wheelTurns; }

private:
    ui::Point origin() const { return geometry().topLeft(); }

    ui::Colour m_colour;
};

// The pointer on a device pixel of a window, as the window system hands it
// to Qt. On a real X display (xcb) it is the display's own pointer, put
// there with xdotool, so that what arrives is what the display and Qt's xcb
// plugin make of it; on other platforms, the window gets the place that the
// xcb plugin gives for that device pixel, in Qt's scaled pixels (318.5 for
// device pixel 637 at twice the density), through the same path to the
// widget.
class WindowPointer {
public:
    WindowPointer(QWidget* window, double ratio)
        : m_window(window)
        , m_ratio(ratio)
        , m_onX11(QGuiApplication::platformName() == QLatin1String("xcb"))
    {
    }

    bool onX11() const { return m_onX11; }

    void moveTo(int deviceX, int deviceY)
    {
        m_at = QPointF(deviceX / m_ratio, deviceY / m_ratio);
        if (m_onX11)
            xdotool({"mousemove", "--window", QString::number(m_window->winId()), QString::number(deviceX),
                     QString::number(deviceY)});
        else
            sendMouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    }

    void click()
    {
        if (m_onX11) {
            xdotool({"click", "1"});
            return;
        }
        sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    }

    // A notch towards the user.
    void turnWheel()
    {
        if (m_onX11) {
            xdotool({"click", "5"});
            return;
        }
        QWheelEvent turn(m_at, m_window->mapToGlobal(m_at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window->windowHandle(), &turn);
    }

private:
    static void xdotool(const QStringList& arguments)
    {
        const int status = QProcess::execute(QStringLiteral("xdotool"), arguments);
        if (status != 0)
            QFAIL(qPrintable(QStringLiteral("xdotool %1 ended with %2").arg(arguments.join(' ')).arg(status)));
    }

    void sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, m_at, m_at, m_window->mapToGlobal(m_at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window->windowHandle(), &event);
    }

    QWidget* m_window;
    double m_ratio;
    bool m_onX11;
    QPointF m_at;
};

constexpr ui::Colour LeftColour{200, 0, 0}, RightColour{0, 0, 200};

// Which of the two colours the window shows at a device pixel.
ui::Colour shownAt(const QImage& shot, int x, int y)
{
    const QColor c = shot.pixelColor(x, y);
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

} // namespace

// Every device pixel of a row across an edge between two elements, at logical
// x 319 as the return button's hover place has it: the pointer there reaches
// the element painted on it, as the logical pixel painted there, when it moves,
// when a button is pressed and when the wheel turns. At twice the density
// device pixel 637 lies in logical pixel 318, left of the edge, and 638 in 319;
// at 1.5 times, 478 in 318 and 479 in 319. A row that is not the first of its
// logical pixel's puts the pointer between two of Qt's scaled pixels on both
// axes.
void TestQtScale::pointerOnTheDevicePixelsOfALogicalOne()
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<ui::Form>(ui::Size{400, 60});
    constexpr int Edge = 319;
    auto& left = form.add<InputRecorder>(ui::Rect{0, 0, Edge, 60}, LeftColour);
    auto& right = form.add<InputRecorder>(ui::Rect{Edge, 0, 400 - Edge, 60}, RightColour);
    form.show();
    const double ratio = screenRatio();
    const ui::Scale scale(static_cast<int>(96 * ratio));
    QWidget* window = uitest::window(form);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->devicePixelRatioF(), ratio);
    const QImage shot = window->grab().toImage();
    QCOMPARE(shot.width(), scale.toDevice(400));

    WindowPointer pointer(window, ratio);
    const int row = scale.toDevice(30) + 1;
    QCOMPARE(scale.toLogical(row), 30);
    // From outside the columns, so that the first of them is a move too.
    pointer.moveTo(scale.toDevice(300), row);
    QVERIFY(QTest::qWaitFor([&] { return !left.moves.empty(); }));
    uitest::drainEvents();
    for (int device = scale.toDevice(Edge - 2); device < scale.toDevice(Edge + 2); ++device) {
        const ui::Colour painted = shownAt(shot, device, row);
        QVERIFY(painted == LeftColour || painted == RightColour);
        InputRecorder& under = painted == LeftColour ? left : right;
        InputRecorder& other = painted == LeftColour ? right : left;
        const ui::Point logical{scale.toLogical(device), scale.toLogical(row)};
        QVERIFY((logical.x < Edge) == (&under == &left));
        const std::size_t moves = under.moves.size() + other.moves.size();
        const std::size_t presses = under.presses.size() + other.presses.size();
        const int releases = under.releases + other.releases;
        const int turns = under.wheelTurns + other.wheelTurns;
        const QString where = QStringLiteral("device pixel %1").arg(device);

        pointer.moveTo(device, row);
        QVERIFY2(QTest::qWaitFor([&] { return under.moves.size() + other.moves.size() > moves; }),
                 qPrintable("no move came at " + where));
        QVERIFY2(under.moves.size() + other.moves.size() == moves + 1 && !under.moves.empty(),
                 qPrintable("the move at " + where + " reached the element beside the one drawn there"));
        QCOMPARE(under.moves.back(), logical);

        pointer.click();
        QVERIFY2(QTest::qWaitFor([&] { return under.releases + other.releases > releases; }),
                 qPrintable("no click came at " + where));
        QVERIFY2(under.presses.size() + other.presses.size() == presses + 1 && !under.presses.empty(),
                 qPrintable("the press at " + where + " reached the element beside the one drawn there"));
        QCOMPARE(under.presses.back(), logical);

        const int underTurns = under.wheelTurns;
        pointer.turnWheel();
        QVERIFY2(QTest::qWaitFor([&] { return under.wheelTurns + other.wheelTurns > turns; }),
                 qPrintable("no turn of the wheel came at " + where));
        QVERIFY2(under.wheelTurns == underTurns + 1,
                 qPrintable("the wheel at " + where + " turned the element beside the one drawn there"));
    }
}

TAMSEL_QTEST_MAIN(TestQtScale)
#include "tst_qtscale.moc"
