/*
 * Opens the information window with simulated mouse events and checks its layout, the hover that
 * reveals its return button, and the ways back to the main window. Most tests write a small game
 * folder, start a Program in it and pass their steps to whileOpen, whose click on the information
 * button blocks until the modal window has closed. The steps therefore run from a timer inside
 * that click, and results needed afterwards leave the lambda through local variables. A QVERIFY or
 * QCOMPARE that fails in the lambda ends only the lambda, so the checks after it have to notice
 * that too.
 */
#include "TamselTestSupport.h"

#include "ui/Accessibility.h"

#include <QTimer>

#include <functional>

using tamseltest::Program;

namespace {

// pod.ini has to exist, since start-up without it shows a message box and ends the program before
// a window can be tried.
void makeFolder(const fixtures::TempFolder& folder)
{
    folder.write("pod.ini", fixtures::MakePodList("1", {"a.pod"}));
    folder.write("a.pod", fixtures::MakeTrackArchive("Alpine Run"));
}

// Asks the element's own hidden flag, so the tests can also use it after the window has closed.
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
    // The timer must be queued before the click: mouseClick returns only once the modal loop has
    // ended, and a timer started after it would fire too late. The widget as context object drops
    // the call if the widget is destroyed first.
    QTimer::singleShot(0, program.window2(), [&] {
        ran = true;
        body();
        // The window is still open here after a body that never presses the return button, such as
        // hoverBoundary's, or one that a failed check ended early.
        if (program.form2().isVisible())
            program.form2().close();
    });
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::InformationButton);
    return ran;
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot named before the suffix, which
// then runs once per row.
class TestInformationWindow : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void opensModallyOverHiddenMainWindow();
    void hoverBoundary_data();
    void hoverBoundary();
    void buttonStaysShownOverItsStrips();
    void leavingFromTheButtonKeepsItShown();
    void returnFromEveryPartOfTheButton_data();
    void returnFromEveryPartOfTheButton();
    void clickOnBackgroundDoesNothing();
    void noKeyReturns();
    void secondOpeningStartsHidden();
    void systemCloseBringsMainWindowBack();
    void readerTree();
};

void TestInformationWindow::layout()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    TForm2& form = program.form2();
    QWidget* window = program.window2();
    QVERIFY(!form.isVisible());
    QVERIFY(!window->isVisible());
    // The window is one pixel higher than its picture, so its last line, y 233, lies outside
    // Image1.
    QCOMPARE(window->size(), QSize(377, 234));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    // No caption of its own: the window system knows it by the application title.
    QCOMPARE(form.caption(), std::string());
    QCOMPARE(form.Image1->geometry(), (ui::Rect{0, 0, 377, 233}));
    QCOMPARE(form.Image1->pictureSize(), (ui::Size{377, 233}));
    QCOMPARE(form.Image1->scaling(), ui::Picture::Scaling::Unscaled);
    QCOMPARE(form.Image1->transparency(), ui::Picture::Transparency::Opaque);
    // The element is 6 pixels wider and higher than its picture (50 - 44 and 41 - 35). It ends at
    // x 368 and y 224, the outermost points that the strip tests use.
    QCOMPARE(form.Image2->geometry(), (ui::Rect{319, 184, 50, 41}));
    QCOMPARE(form.Image2->pictureSize(), (ui::Size{44, 35}));
    QCOMPARE(form.Image2->transparency(), ui::Picture::Transparency::Opaque);
    QVERIFY(form.Image2->isHidden());
}

void TestInformationWindow::opensModallyOverHiddenMainWindow()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    // Both flags start with the value that fails, so a body that never ran cannot pass.
    bool form1Visible = true;
    bool modal = false;
    QVERIFY(whileOpen(program, [&] {
        form1Visible = program.form1().isVisible();
        modal = program.form2().isModal();
        // While it is open the task bar shows the application title.
        QCOMPARE(program.window2()->windowTitle(), QStringLiteral("Tamsel Manager"));
        QCOMPARE(program.application.activeForm(), &program.form2());
        QVERIFY(!buttonShown(program));
    }));
    QVERIFY(!form1Visible);
    QVERIFY(modal);
}

// The outside points lie one pixel beyond each edge: x 318 and 360, y 184 and 217, against a
// rectangle from (319, 185) to (359, 216). (360, 200) is inside the button's element and still
// gives false, because a hidden button is revealed only by the hover rectangle.
void TestInformationWindow::hoverBoundary_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("shown");
    QTest::newRow("top-left corner of the hover rectangle") << QPoint(319, 185) << true;
    QTest::newRow("bottom-right corner") << QPoint(359, 216) << true;
    QTest::newRow("middle") << QPoint(340, 200) << true;
    QTest::newRow("left of it") << QPoint(318, 200) << false;
    QTest::newRow("right of it") << QPoint(360, 200) << false;
    QTest::newRow("above it") << QPoint(340, 184) << false;
    QTest::newRow("below it") << QPoint(340, 217) << false;
    QTest::newRow("far away") << QPoint(20, 20) << false;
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
        // Starting on the background makes the next move arrive with the button still hidden.
        moveTo(program, QPoint(100, 100));
        QVERIFY(!buttonShown(program));
        moveTo(program, point);
        result = buttonShown(program);
    }));
    QCOMPARE(result, shown);
}

// Showing and hiding use different areas: (360, 200) does not reveal a hidden button in
// hoverBoundary, but here it keeps a shown one visible.
void TestInformationWindow::buttonStaysShownOverItsStrips()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    QVERIFY(whileOpen(program, [&] {
        moveTo(program, QPoint(340, 200));
        QVERIFY(buttonShown(program));
        // The strips along the right and bottom edges, outside the hover
        // rectangle but inside the button's element.
        for (const QPoint point : {QPoint(360, 200), QPoint(368, 200), QPoint(340, 217), QPoint(340, 224),
                                   QPoint(368, 224), QPoint(319, 184)}) {
            moveTo(program, point);
            // The message names the point, as the loop alone would not tell which one failed.
            QVERIFY2(buttonShown(program), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
        }
        // The first move onto the background hides it.
        moveTo(program, QPoint(369, 200));
        // The element covers x 319 to 368, so 369 is the first background column to its right.
        QVERIFY(!buttonShown(program));
    }));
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
        moveTo(program, QPoint(340, 200));
        QVERIFY(buttonShown(program));
        // The pointer leaves the window straight from the button: no move reaches
        // the background picture.
        QEvent leave(QEvent::Leave);
        // sendEvent delivers before it returns, so the event can live on the stack.
        QCoreApplication::sendEvent(program.window2(), &leave);
        QVERIFY(buttonShown(program));
        // A later click on it still returns.
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, QPoint(340, 200));
        QVERIFY(!program.form2().isVisible());
    }));
    QVERIFY(program.form1().isVisible());
}

void TestInformationWindow::returnFromEveryPartOfTheButton_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::newRow("its picture") << QPoint(340, 200);
    QTest::newRow("the right strip") << QPoint(366, 200);
    QTest::newRow("the bottom strip") << QPoint(340, 222);
    QTest::newRow("the bottom-right corner") << QPoint(368, 224);
}

void TestInformationWindow::returnFromEveryPartOfTheButton()
{
    QFETCH(QPoint, point);
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    // Counting starts after start-up, so the 1 expected below is the return's activation alone.
    // Declared after program, the counter is destroyed first and removes its handler from a form
    // that still exists.
    tamseltest::ActivationCount activations(program.form1());
    bool form1ShownBeforeClose = false;
    // The order is sampled during the activation itself; after the click, both orders would look
    // the same.
    program.form1().activated().add([&](ui::Form&) { form1ShownBeforeClose = program.form2().isVisible(); });
    QVERIFY(whileOpen(program, [&] {
        moveTo(program, QPoint(340, 200)); // shows the button
        moveTo(program, point);            // stays shown over its element
        QVERIFY(buttonShown(program));
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, point);
    }));
    QVERIFY(!program.form2().isVisible());
    QVERIFY(program.form1().isVisible());
    QVERIFY(!buttonShown(program)); // hidden for the next opening
    QCOMPARE(activations.count(), 1);
    QVERIFY(form1ShownBeforeClose); // the main window came back while this one was open
    QCOMPARE(program.application.activeForm(), &program.form1());
    QVERIFY(!program.application.terminated());
}

void TestInformationWindow::clickOnBackgroundDoesNothing()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    bool stillOpen = false;
    QVERIFY(whileOpen(program, [&] {
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, QPoint(300, 220));
        // Read inside the lambda, because whileOpen closes the window as soon as the body ends.
        stillOpen = program.form2().isVisible() && !program.form1().isVisible();
    }));
    QVERIFY(stillOpen);
}

void TestInformationWindow::noKeyReturns()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    bool stillOpen = false;
    QVERIFY(whileOpen(program, [&] {
        // With the button shown, the keys have something they could press.
        moveTo(program, QPoint(340, 200));
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape})
            QTest::keyClick(program.window2(), key);
        stillOpen = program.form2().isVisible() && !program.form1().isVisible();
    }));
    QVERIFY(stillOpen);
}

void TestInformationWindow::secondOpeningStartsHidden()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    // The first opening ends with the button shown and clicked, the state that must not carry over
    // into the second.
    QVERIFY(whileOpen(program, [&] {
        moveTo(program, QPoint(340, 200));
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, QPoint(340, 200));
    }));
    const QPoint placeAfterFirst = program.window2()->pos();
    bool hiddenAtSecond = false;
    bool shownAfterHover = false;
    QVERIFY(whileOpen(program, [&] {
        hiddenAtSecond = !buttonShown(program);
        moveTo(program, QPoint(330, 190));
        shownAfterHover = buttonShown(program);
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, QPoint(330, 190));
    }));
    QVERIFY(hiddenAtSecond);
    QVERIFY(shownAfterHover);
    QVERIFY(program.form1().isVisible());
    QCOMPARE(program.window2()->pos(), placeAfterFirst);
    QCOMPARE(Loaded, 1);
}

void TestInformationWindow::systemCloseBringsMainWindowBack()
{
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    tamseltest::ActivationCount activations(program.form1());
    QVERIFY(whileOpen(program, [&] {
        // Showing the button first makes the later check prove that closing hides it, without a
        // click on it.
        moveTo(program, QPoint(340, 200));
        program.form2().close(); // as the window system's close command does
    }));
    QVERIFY(!program.form2().isVisible());
    QVERIFY(program.form1().isVisible());
    QCOMPARE(activations.count(), 1);
    QVERIFY(!buttonShown(program));
    QVERIFY(!program.application.terminated());
}


// The information window to a reader: named by the application title, as the
// task bar and the window switcher name it, so that what a reader announces
// is what the window system calls the window; the picture says what it shows; the return button is
// there, and pressed, whether the hover has shown it or not.
void TestInformationWindow::readerTree()
{
    using ui::AccessibleNode;
    fixtures::TempFolder folder;
    makeFolder(folder);
    Program program(folder);
    TForm2& form = program.form2();
    bool returned = false;
    QVERIFY(whileOpen(program, [&] {
        ui::Accessibility& tree = *form.accessibility();
        const AccessibleNode window = AccessibleNode::ofForm();
        QCOMPARE(tree.name(window), std::string(ApplicationTitle));
        QCOMPARE(tree.childCount(window), 2);
        const AccessibleNode picture = tree.child(window, 0);
        const AccessibleNode button = tree.child(window, 1);
        QCOMPARE(tree.role(picture), ui::AccessibleRole::Graphic);
        QCOMPARE(tree.name(picture), std::string("Zarn Pod Manager by Orin Vasko"));
        QCOMPARE(tree.role(button), ui::AccessibleRole::PushButton);
        QCOMPARE(tree.name(button), std::string("Return"));
        QVERIFY(!buttonShown(program));
        QVERIFY(!ui::has(tree.states(button), ui::AccessibleStates::Invisible));
        QCOMPARE(tree.action(button), ui::AccessibleAction::Press);
        QVERIFY(tree.doAction(button));
        // Runs events until the window has gone, so the press may be carried out after doAction
        // has returned.
        QTRY_VERIFY(!form.isVisible());
        returned = true;
    }));
    QVERIFY(returned);
    QVERIFY(program.form1().isVisible());
}

// Supplies main with a QApplication. The .moc file is included below because a class with Q_OBJECT
// is defined in this source file.
QTEST_MAIN(TestInformationWindow)
#include "tst_informationwindow.moc"
