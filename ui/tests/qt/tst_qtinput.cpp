// The Qt backend's input: the whole table of GridInputCases.h replayed with
// Qt's own events on the form's window (QTest's mouse and keys, wheel events,
// the native scroll bar's actions), pictures under a real pointer, and
// failures inside Qt's event handlers, which must never reach Qt's loop.

#include "GridInputCases.h"
#include "KeyRecorder.h"
#include "ModalDialogWatcher.h"
#include "QtTestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"
#include "QtTestMain.h"
#include "ui/tests/TestApplication.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <sstream>
#include <stdexcept>

namespace uitest {

// Found by QCOMPARE through argument-dependent lookup.
char* toString(const GridOutcome& outcome)
{
    std::ostringstream text;
    text << outcome;
    return QTest::toString(QString::fromStdString(text.str()));
}

} // namespace uitest

namespace {

using uitest::GridInput;
using uitest::ScrollAction;

QPoint toWindow(ui::Point inGrid)
{
    return ui::qt::toQt(inGrid + uitest::GridPlace.topLeft());
}

struct Scene : uitest::GridScene {
    explicit Scene(int rowCount)
        : GridScene(rowCount)
        , window(ui::qt::window(form))
    {
    }
    QScrollBar* scrollBar() const { return ui::qt::scrollBar(form); }

    ui::qt::FormWindow& window;
};

void sendWheel(QWidget& window, QPoint at, int delta)
{
    QWheelEvent event(at, window.mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &event);
}

QAbstractSlider::SliderAction sliderAction(ScrollAction action)
{
    switch (action) {
    case ScrollAction::Top: return QAbstractSlider::SliderToMinimum;
    case ScrollAction::Bottom: return QAbstractSlider::SliderToMaximum;
    case ScrollAction::LineUp: return QAbstractSlider::SliderSingleStepSub;
    case ScrollAction::LineDown: return QAbstractSlider::SliderSingleStepAdd;
    case ScrollAction::PageUp: return QAbstractSlider::SliderPageStepSub;
    case ScrollAction::PageDown: return QAbstractSlider::SliderPageStepAdd;
    }
    return QAbstractSlider::SliderNoAction;
}

Qt::Key qtKey(ui::Key key)
{
    switch (key) {
    case ui::Key::Up: return Qt::Key_Up;
    case ui::Key::Down: return Qt::Key_Down;
    case ui::Key::PageUp: return Qt::Key_PageUp;
    case ui::Key::PageDown: return Qt::Key_PageDown;
    case ui::Key::Home: return Qt::Key_Home;
    case ui::Key::End: return Qt::Key_End;
    case ui::Key::Enter: return Qt::Key_Return;
    case ui::Key::Space: return Qt::Key_Space;
    case ui::Key::F2: return Qt::Key_F2;
    case ui::Key::Insert: return Qt::Key_Insert;
    case ui::Key::Delete: return Qt::Key_Delete;
    case ui::Key::Plus: return Qt::Key_Plus;
    case ui::Key::Minus: return Qt::Key_Minus;
    case ui::Key::Other: break;
    }
    return Qt::Key_F24;
}

void play(Scene& scene, const GridInput& in)
{
    QWidget* window = &scene.window;
    const QPoint at = toWindow(in.point);
    switch (in.kind) {
    case GridInput::Click: QTest::mouseClick(window, Qt::LeftButton, {}, at); break;
    case GridInput::ShiftClick: QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at); break;
    case GridInput::Press: QTest::mousePress(window, Qt::LeftButton, {}, at); break;
    // QTest moves the pointer with the buttons its last press left held.
    case GridInput::Drag: QTest::mouseMove(window, at); break;
    case GridInput::Release: QTest::mouseRelease(window, Qt::LeftButton, {}, at); break;
    case GridInput::DoubleClick: QTest::mouseDClick(window, Qt::LeftButton, {}, at); break;
    case GridInput::SecondPress: {
        // QTest keeps separate clicks from making a double-click; Qt sends the
        // second press of one as this event alone.
        QMouseEvent second(QEvent::MouseButtonDblClick, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                           {});
        QCoreApplication::sendEvent(window, &second);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        break;
    }
    case GridInput::Key:
    case GridInput::ShiftKey:
    case GridInput::ControlKey: {
        const Qt::Key key = qtKey(in.key);
        const Qt::KeyboardModifiers modifiers = in.kind == GridInput::ShiftKey     ? Qt::ShiftModifier
                                              : in.kind == GridInput::ControlKey ? Qt::ControlModifier
                                                                                 : Qt::NoModifier;
        QTest::keyClick(window, key, modifiers);
        break;
    }
    case GridInput::Wheel: sendWheel(*window, at, in.value); break;
    case GridInput::ScrollBar: scene.scrollBar()->triggerAction(sliderAction(in.action)); break;
    case GridInput::SetCurrent: scene.grid.setCurrentRow(in.value); break;
    }
}

} // namespace

class TestQtInput : public QObject {
    Q_OBJECT

private slots:
    void gridInput_data();
    void gridInput();
    void keysAsTheElementsGetThem_data();
    void keysAsTheElementsGetThem();
    void picturesUnderThePointer();
    void failingProviderWhilePainting();
    void failingCloseFromTheWindowSystem();
};

void TestQtInput::gridInput_data()
{
    QTest::addColumn<int>("index");
    const auto& cases = uitest::gridInputCases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << static_cast<int>(i);
}

void TestQtInput::gridInput()
{
    QFETCH(int, index);
    const uitest::GridCase& c = uitest::gridInputCases()[static_cast<std::size_t>(index)];
    uitest::ModalDialogWatcher watcher;
    Scene scene(c.rowCount);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    for (const GridInput& in : c.inputs)
        play(scene, in);
    QCOMPARE(scene.outcome(), uitest::expectedOutcome(c));
    QCOMPARE(scene.scrollBar()->value(), ui::StringGridProbe::model(scene.grid).scrollValue());
    QCOMPARE(scene.scrollBar()->maximum(), ui::StringGridProbe::model(scene.grid).scrollMaximum());
    QCOMPARE(scene.scrollBar()->isVisible(), scene.grid.scrollBarShown());
    QVERIFY(watcher.seen().empty());
}

// Qt's keys as the layer's, with the modifiers held: the keys that toggle or
// edit rows in other programs' tables reach the element with the focus by
// their own names, from the main keyboard and the keypad; a key the layer
// does not answer reaches no element.
void TestQtInput::keysAsTheElementsGetThem_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected"); // a ui::Key, or -1 for none
    QTest::addColumn<int>("shiftState");
    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    const int shift = int(ui::ShiftState::Shift);
    const int control = int(ui::ShiftState::Control);
    const struct {
        const char* name;
        int key;
        int modifiers;
        int expected;
        int shiftState = int(ui::ShiftState::None);
    } rows[] = {
        {"Return", Qt::Key_Return, none, int(ui::Key::Enter)},
        {"keypad Enter", Qt::Key_Enter, keypad, int(ui::Key::Enter)},
        {"Space", Qt::Key_Space, none, int(ui::Key::Space)},
        {"F2", Qt::Key_F2, none, int(ui::Key::F2)},
        {"Insert", Qt::Key_Insert, none, int(ui::Key::Insert)},
        {"Delete", Qt::Key_Delete, none, int(ui::Key::Delete)},
        {"+", Qt::Key_Plus, none, int(ui::Key::Plus)},
        {"keypad +", Qt::Key_Plus, keypad, int(ui::Key::Plus)},
        {"-", Qt::Key_Minus, none, int(ui::Key::Minus)},
        {"keypad -", Qt::Key_Minus, keypad, int(ui::Key::Minus)},
        {"Shift Return", Qt::Key_Return, int(Qt::ShiftModifier), int(ui::Key::Enter), shift},
        {"Control Space", Qt::Key_Space, int(Qt::ControlModifier), int(ui::Key::Space), control},
        {"a letter", Qt::Key_A, none, -1},
        {"Escape", Qt::Key_Escape, none, -1},
        {"F3", Qt::Key_F3, none, -1},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.key << row.modifiers << row.expected << row.shiftState;
}

void TestQtInput::keysAsTheElementsGetThem()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    QFETCH(int, shiftState);
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<ui::Form>(uitest::GridFormSize, ui::Form::Visibility::Shown);
    auto& recorder = form.add<uitest::KeyRecorder>();
    form.setFocus(recorder);
    QVERIFY(QTest::qWaitForWindowExposed(uitest::window(form)));
    QTest::keyClick(uitest::window(form), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    if (expected < 0) {
        QVERIFY(recorder.presses.empty());
        return;
    }
    QCOMPARE(recorder.presses.size(), std::size_t(1));
    QCOMPARE(int(recorder.presses[0].key), expected);
    // The keypad is no modifier of the layer's.
    QCOMPARE(int(recorder.presses[0].shift), shiftState);
}

// The information window's arrangement under Qt's pointer: the button hidden
// lets the moves and clicks through to the background; shown, it takes them
// over its whole element.
void TestQtInput::picturesUnderThePointer()
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<ui::Form>(ui::Size{377, 234}, ui::Form::Visibility::Shown);
    auto& background = form.add<ui::Picture>();
    background.setGeometry({0, 0, 377, 233});
    auto& button = form.add<ui::Picture>();
    button.setGeometry({319, 184, 50, 41});
    button.hide();
    QList<QPoint> backgroundMoves;
    int backgroundClicks = 0;
    int buttonClicks = 0;
    background.mouseMoved().add([&](ui::Picture&, ui::ShiftState, ui::Point at) { backgroundMoves << ui::qt::toQt(at); });
    background.clicked().add([&](ui::Picture&, ui::Point) { ++backgroundClicks; });
    button.clicked().add([&](ui::Picture&, ui::Point) { ++buttonClicks; });
    QWidget* window = &ui::qt::window(form);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QTest::mouseMove(window, QPoint(340, 200));
    QTRY_VERIFY(backgroundMoves.contains(QPoint(340, 200)));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(341, 200));
    QCOMPARE(backgroundClicks, 1);
    button.show();
    backgroundMoves.clear();
    QTest::mouseMove(window, QPoint(365, 222));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(366, 222));
    QCOMPARE(buttonClicks, 1);
    QCOMPARE(backgroundClicks, 1);
    QVERIFY(backgroundMoves.isEmpty());
}

// A cell provider that fails inside Qt's paint event: the error box comes
// after the paint, once, and the program goes on painting.
void TestQtInput::failingProviderWhilePainting()
{
    uitest::ModalDialogWatcher watcher;
    Scene scene(5);
    scene.app.setTitle("Tamsel Manager");
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    int failures = 0;
    scene.grid.setCellProvider([&](int, int) -> std::string {
        if (failures++ == 0)
            throw std::runtime_error("Read beyond end of file");
        return "text";
    });
    scene.window.repaint();
    QCOMPARE(failures, 1);
    QVERIFY(watcher.seen().empty()); // not inside the paint
    QTRY_COMPARE(watcher.seen().size(), std::size_t(1));
    QCOMPARE(watcher.seen().front().text, QStringLiteral("Read beyond end of file."));
    QCOMPARE(watcher.seen().front().caption, QStringLiteral("Tamsel Manager"));
    scene.window.repaint();
    QVERIFY(failures > 1);
    QCOMPARE(watcher.seen().size(), std::size_t(1));
}

// The window system's close command, on a form whose closing fails.
void TestQtInput::failingCloseFromTheWindowSystem()
{
    struct StubbornForm : ui::Form {
        explicit StubbornForm(ui::Application& app)
            : Form(app, ui::Size{100, 100}, Visibility::Shown)
        {
        }
        void closeEvent() override { throw std::runtime_error("Disk full"); }
    };
    uitest::ModalDialogWatcher watcher;
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<StubbornForm>();
    QVERIFY(QTest::qWaitForWindowExposed(&ui::qt::window(form)));
    QVERIFY(!ui::qt::window(form).close()); // Qt's own close: refused, the form decides
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    QCOMPARE(watcher.seen().front().text, QStringLiteral("Disk full."));
    QVERIFY(form.isVisible());
    QVERIFY(ui::qt::window(form).isVisible());
}

TAMSEL_QTEST_MAIN(TestQtInput)
#include "tst_qtinput.moc"
