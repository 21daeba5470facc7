#include "TamselTestSupport.h"
#include "QtTestMain.h"

#include <QTimer>

#include <functional>

using tamseltest::Program;

namespace {

void makeFolder(const fixtures::TempFolder& folder)
{
    folder.write("pod.ini", fixtures::makePodList("1", {"a.pod"}));
    folder.write("a.pod", fixtures::makeTrackArchive("Alpine Run"));
}

bool buttonShown(const Program& program)
{
    return !program.form2().Image2->isHidden();
}

void moveTo(const Program& program, QPoint point)
{
    QTest::mouseMove(program.window2(), point);
}

// Opens the information window with a click on the information button and runs
// body while it is open, inside its modal loop. If body does not return, the
// window is closed afterwards so that the test cannot hang.
bool whileOpen(Program& program, const std::function<void()>& body)
{
    bool ran = false;
    QTimer::singleShot(0, program.window2(), [&] {
        ran = true;
        body();
        if (program.form2().isVisible())
            program.form2().close();
    });
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::InformationButton);
    return ran;
}

} // namespace

class TestInformationWindow : public QObject {
    Q_OBJECT

private slots:
    void windowOnTheToolkit();
    void hoverBoundary_data();
    void hoverBoundary();
    void leavingFromTheButtonKeepsItShown();
    void noKeyReturns();
};

// The rest of the layout, and the window's rules, are tested on the null
// backend (app/tests/null). Here: what Qt makes of it.
void TestInformationWindow::windowOnTheToolkit()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    QWidget* window = program.window2();
    QVERIFY(!window->isVisible());
    QCOMPARE(window->size(), QSize(377, 234));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(program.form2().Image2->image().size(), (ui::Size{44, 35}));
}

// Qt's pointer moves at the edges of the return button's hover place.
void TestInformationWindow::hoverBoundary_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("shown");
    for (const tamselplaces::HoverCase& c : tamselplaces::ReturnHoverCases)
        QTest::newRow(c.name) << tamseltest::qPoint(c.point) << c.inside;
}

void TestInformationWindow::hoverBoundary()
{
    QFETCH(QPoint, point);
    QFETCH(bool, shown);
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    bool result = !shown;
    QVERIFY(whileOpen(program, [&] {
        moveTo(program, QPoint(100, 100));
        QVERIFY(!buttonShown(program));
        moveTo(program, point);
        result = buttonShown(program);
    }));
    QCOMPARE(result, shown);
}

void TestInformationWindow::leavingFromTheButtonKeepsItShown()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    QVERIFY(whileOpen(program, [&] {
        // A click on the background does nothing, and takes no keyboard focus.
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(program.form2().isVisible());
        QCOMPARE(program.form2().focusElement(), nullptr);
        moveTo(program, tamseltest::ReturnButton);
        QVERIFY(buttonShown(program));
        // The pointer leaves the window straight from the button: no move reaches
        // the background picture.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(program.window2(), &leave);
        QVERIFY(buttonShown(program));
        // A later click on it still returns.
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, tamseltest::ReturnButton);
        QVERIFY(!program.form2().isVisible());
    }));
    QVERIFY(program.form1().isVisible());
}

void TestInformationWindow::noKeyReturns()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    bool stillOpen = false;
    QVERIFY(whileOpen(program, [&] {
        moveTo(program, tamseltest::ReturnButton);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape})
            QTest::keyClick(program.window2(), key);
        stillOpen = program.form2().isVisible() && !program.form1().isVisible();
    }));
    QVERIFY(stillOpen);
}

TAMSEL_QTEST_MAIN(TestInformationWindow)
#include "tst_informationwindow.moc"
