/*
 * Checks a label's font, colour, size and painting by driving the ui-side object and then reading
 * back either its geometry or the pixels of a grabbed widget. Each test builds a Scene of its own,
 * so no state passes between tests. Expected text sizes are measured with the font of the label's
 * widget, which ties the checks to the font in use rather than to fixed pixel counts.
 */
#include "QtTestSupport.h"

#include "ui/Form.h"
#include "ui/Label.h"

#include <QFontMetrics>
#include <QTest>

namespace {

const QColor Aqua(0, 255, 255);
constexpr ui::Colour AquaColour{0, 255, 255};
const QColor Backdrop(10, 20, 30);

// A form painted in a colour of its own, so that what the label does not paint
// shows through.
struct Scene {
    Scene()
        : form(ui::Size{394, 318})
        , window(ui::qt::widget(form))
        , label(&form.add<ui::Label>())
    {
        // The palette is copied, changed and set again, because palette() returns a const
        // reference. Button is the role whose colour the grabbed window shows wherever nothing is
        // painted over it.
        QPalette palette = window.palette();
        palette.setColor(QPalette::Button, Backdrop);
        window.setPalette(palette);
    }
    // The font the label's widget really paints with.
    QFont font() const { return ui::qt::widget(*label).font(); }
    // Members are initialised in this order, and window and label are both taken from form, so
    // form has to stay first.
    ui::Form form;
    ui::qt::FormWindow& window;
    ui::Label* label = nullptr;
};

const ui::Font Regular{"DejaVu Sans", 19, ui::FontWeight::Regular};

} // namespace

class TestLabel : public QObject {
    Q_OBJECT

private slots:
    void fontAndColour();
    void sizesItselfToText();
    void rightAlignedKeepsRightEdge_data();
    void rightAlignedKeepsRightEdge();
    void leftAlignedKeepsLeftEdge();
    void paintsNoBackground();
};

void TestLabel::fontAndColour()
{
    Scene scene;
    scene.label->setFont({"DejaVu Sans", 19, ui::FontWeight::Bold});
    scene.label->setColour(AquaColour);
    QCOMPARE(scene.font().pixelSize(), 19);
    QVERIFY(scene.font().bold());
    QCOMPARE(scene.font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(scene.label->colour(), AquaColour);

    scene.label->setText("HHHH");
    const QImage image = ui::qt::widget(*scene.label).grab().toImage();
    bool found = false;
    // An exact match needs a pixel fully covered by ink, since antialiased edges blend with what
    // lies behind them; hence a text of upright strokes.
    for (int y = 0; y < image.height() && !found; ++y)
        for (int x = 0; x < image.width() && !found; ++x)
            found = image.pixelColor(x, y) == Aqua;
    QVERIFY2(found, "no pixel in the text colour");
}

void TestLabel::sizesItselfToText()
{
    Scene scene;
    scene.label->setFont(Regular);
    scene.label->setGeometry({8, 13, 180, 24});
    scene.label->setText("POD Files Mounted...");
    const QFontMetrics metrics(scene.font());
    QCOMPARE(scene.label->width(), metrics.horizontalAdvance(QStringLiteral("POD Files Mounted...")));
    QCOMPARE(scene.label->height(), metrics.height());
}

void TestLabel::rightAlignedKeepsRightEdge_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("grows") << QStringList{"0", "9", "10", "100", "12345"};
    QTest::newRow("shrinks") << QStringList{"12345", "12", "1"};
    QTest::newRow("negative") << QStringList{"0", "-1", "-12", "-2147483648"};
    // Empty text has no advance, so the width becomes 0 and x has to be 237; the 55 after it shows
    // that the right edge survives this.
    QTest::newRow("empty") << QStringList{"5", "", "55"};
}

void TestLabel::rightAlignedKeepsRightEdge()
{
    QFETCH(QStringList, texts);
    Scene scene;
    scene.label->setFont(Regular);
    scene.label->setAlignment(ui::Label::Alignment::Right);
    // Left 227 plus width 10 puts the right edge at 237. One label takes all the texts in turn, so
    // an edge lost at one text shows at the next.
    scene.label->setGeometry({227, 13, 10, 24});
    const QFontMetrics metrics(scene.font());
    for (const QString& text : texts) {
        scene.label->setText(text.toStdString());
        QCOMPARE(scene.label->x() + scene.label->width(), 237);
        QCOMPARE(scene.label->width(), metrics.horizontalAdvance(text));
        QCOMPARE(scene.label->y(), 13);
    }
}

void TestLabel::leftAlignedKeepsLeftEdge()
{
    Scene scene;
    scene.label->setFont(Regular);
    scene.label->setGeometry({8, 216, 185, 24});
    for (const char* text : {"Total Pods Available...", "x", "longer text here"}) {
        scene.label->setText(text);
        QCOMPARE(scene.label->x(), 8);
    }
}

void TestLabel::paintsNoBackground()
{
    Scene scene;
    scene.label->setFont(Regular);
    scene.label->setColour(AquaColour);
    scene.label->setGeometry({8, 13, 10, 24});
    scene.label->setText("o");
    const QImage image = scene.window.grab().toImage();
    // The label's top-left corner holds no ink: the parent's colour shows there.
    QCOMPARE(image.pixelColor(scene.label->x(), scene.label->y()), Backdrop);
}

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
