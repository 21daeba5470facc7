/*
 * Checks where forms appear, when their activation handler runs and how modal showing ends.
 * Activation follows the program's own calls: showing a form that is not active activates it, and
 * hiding the active form passes activation back to a form still shown, while focus events and
 * message boxes change nothing. CountingForm counts the handler's runs, and activeForm() tells
 * which form is active. Tests of modal showing arm a timer before showModal(), because the
 * callback that ends it has to run inside its event loop.
 */
#include "ModalDialogWatcher.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/MessageDialog.h"

#include "QtTestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

class CountingForm : public ui::Form {
public:
    explicit CountingForm(QSize size = QSize(394, 318), Visibility atCreation = Visibility::Hidden)
        : Form(ui::qt::fromQt(size), atCreation)
    {
        // The handler is set only after the base constructor has been given the visibility, yet
        // activatedInsideCreation() expects it to run once. The first activation therefore has to
        // come after this constructor body has finished.
        setOnActivate([this](Form&) {
            ++activations;
            // Recorded while the handler runs, since a test that looked later could not tell
            // whether the form was already active at that moment.
            activeWhenActivated = ui::Application::instance()->activeForm() == this;
        });
    }
    int activations = 0;
    bool activeWhenActivated = false;
};

} // namespace

class TestForm : public QObject {
    Q_OBJECT

private slots:
    void borderlessFixedSize();
    void centredAtFirstShowing_data();
    void centredAtFirstShowing();
    void laterShowingsKeepPlace();
    void activatedInsideCreation();
    void hiddenAtCreationIsNotActivated();
    void activatedWhenShownAfterAnotherForm();
    void showingActiveFormAgainDoesNotActivate();
    void notActivatedAfterMessageDialog();
    void notActivatedAfterErrorBox();
    void notActivatedByWindowSystemFocus();
    void hidingActiveFormActivatesPreviousShownForm();
    void activationHandlerErrorIsCaught();
    void showModalReturnsOnClose();
    void showModalReturnsOnHide();
    void showModalOfVisibleFormIsAnError();
    void returnFromModalFormActivatesMain();
};

void TestForm::borderlessFixedSize()
{
    ui::Application app;
    auto& form = app.createForm<CountingForm>(QSize(377, 234));
    QWidget* window = uitest::window(form);
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    // The size has to be right before the window is shown, and again once the window system has
    // exposed it.
    QCOMPARE(window->size(), QSize(377, 234));
    QCOMPARE(window->minimumSize(), QSize(377, 234));
    QCOMPARE(window->maximumSize(), QSize(377, 234));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->geometry().size(), QSize(377, 234));
}

void TestForm::centredAtFirstShowing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("main window") << QSize(394, 318);
    QTest::newRow("information window") << QSize(377, 234);
    // Leaves an odd remainder on a screen of even size, which checks the rounding: on 1920 by
    // 1080, 1819 / 2 gives 909 and 1003 / 2 gives 501.
    QTest::newRow("odd size") << QSize(101, 77);
    QTest::newRow("wider than the screen") << QSize(5001, 50);
    QTest::newRow("taller than the screen") << QSize(50, 5001);
}

void TestForm::centredAtFirstShowing()
{
    QFETCH(QSize, size);
    ui::Application app;
    auto& form = app.createForm<CountingForm>(size, ui::Form::Visibility::Shown);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The clamp keeps the top left corner on the screen when the form is larger than it. With a
    // width of 5001 on a 1920 pixel screen, (1920 - 5001) / 2 is -1540, so the form starts at the
    // screen's left edge.
    const QPoint expected(screen.left() + std::max(0, (screen.width() - size.width()) / 2),
                          screen.top() + std::max(0, (screen.height() - size.height()) / 2));
    QCOMPARE(uitest::window(form)->pos(), expected);
    QCOMPARE(form.position(), ui::qt::fromQt(expected));
}

void TestForm::laterShowingsKeepPlace()
{
    ui::Application app;
    auto& form = app.createForm<CountingForm>(QSize(100, 100), ui::Form::Visibility::Shown);
    form.hide();
    // Moved while hidden: a second showing that centred the form again would lose this position.
    form.move({7, 9});
    form.show();
    QCOMPARE(uitest::window(form)->pos(), QPoint(7, 9));
}

void TestForm::activatedInsideCreation()
{
    ui::Application app;
    auto& form = app.createForm<CountingForm>(QSize(394, 318), ui::Form::Visibility::Shown);
    QCOMPARE(form.activations, 1);
    QVERIFY(form.activeWhenActivated);
    QCOMPARE(app.activeForm(), &form);
    QTest::qWait(50); // events the window system sends later change nothing
    QCOMPARE(form.activations, 1);
}

void TestForm::hiddenAtCreationIsNotActivated()
{
    ui::Application app;
    auto& form = app.createForm<CountingForm>();
    QCOMPARE(form.activations, 0);
    // Creating a hidden form does not make it active, although it is the main form.
    QCOMPARE(app.activeForm(), nullptr);
}

void TestForm::activatedWhenShownAfterAnotherForm()
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(QSize(394, 318), ui::Form::Visibility::Shown);
    auto& other = app.createForm<CountingForm>(QSize(377, 234));
    // Connected after main's first activation, so the spy ends at 1 while the handler's own count
    // reaches 2.
    QSignalSpy spy(uitest::window(main), &ui::qt::FormWindow::activated);
    other.show();
    QCOMPARE(other.activations, 1);
    QCOMPARE(main.activations, 1);
    main.show(); // already visible, but another form was active
    QCOMPARE(main.activations, 2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(app.activeForm(), &main);
}

void TestForm::showingActiveFormAgainDoesNotActivate()
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(QSize(394, 318), ui::Form::Visibility::Shown);
    main.show();
    // Raising changes only the stacking order, so like the repeated show() it must not count as an
    // activation.
    uitest::window(main)->raise();
    QCOMPARE(main.activations, 1);
}

void TestForm::notActivatedAfterMessageDialog()
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(QSize(394, 318), ui::Form::Visibility::Shown);
    QVERIFY(QTest::qWaitForWindowExposed(uitest::window(main)));
    uitest::ModalDialogWatcher watcher;
    ui::MessageDialog::showModal(ui::MessageDialog::Kind::Information, "Information", "text");
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    // Focus events that follow the closing of the box may arrive late; the wait lets them in
    // before the count is compared.
    QTest::qWait(50);
    QCOMPARE(main.activations, 1);
    QCOMPARE(app.activeForm(), &main);
}

void TestForm::notActivatedAfterErrorBox()
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(QSize(394, 318), ui::Form::Visibility::Shown);
    // The box is dismissed with Escape here, so this way out is covered as well.
    uitest::ModalDialogWatcher watcher(uitest::ModalDialogWatcher::Dismiss::Escape);
    ui::Application::dispatch([] { throw std::runtime_error("File access denied"); });
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    QTest::qWait(50);
    QCOMPARE(main.activations, 1);
}

void TestForm::notActivatedByWindowSystemFocus()
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(QSize(394, 318), ui::Form::Visibility::Shown);
    // Another program takes the focus, then gives it back.
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent() calls the window's event handling directly, so these two steps do not depend on
    // the platform really moving the focus.
    QCoreApplication::sendEvent(uitest::window(main), &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(uitest::window(main), &activate);
    // A window that is not a form of ours comes and goes.
    QWidget stranger;
    stranger.show();
    stranger.activateWindow();
    // A fixed wait that does not check for the focus, so the test also holds on a platform that
    // never makes the window active.
    QTest::qWait(20);
    stranger.hide();
    uitest::window(main)->activateWindow();
    QTest::qWait(20);
    // The single activation is the one from creation.
    QCOMPARE(main.activations, 1);
}

void TestForm::hidingActiveFormActivatesPreviousShownForm()
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(QSize(394, 318), ui::Form::Visibility::Shown);
    auto& other = app.createForm<CountingForm>(QSize(100, 100));
    other.show();
    QCOMPARE(app.activeForm(), &other);
    other.hide();
    QCOMPARE(app.activeForm(), &main);
    // One activation from creation and one from the hiding of the other form.
    QCOMPARE(main.activations, 2);
    // A form hidden while not active changes nothing.
    other.show();
    main.show();
    // The third comes from main.show() while the other form was active. Hiding that form
    // afterwards adds none, because main is active already.
    QCOMPARE(main.activations, 3);
    other.hide();
    QCOMPARE(main.activations, 3);
}

void TestForm::activationHandlerErrorIsCaught()
{
    ui::Application app;
    uitest::ModalDialogWatcher watcher;
    struct ThrowingForm : ui::Form {
        ThrowingForm()
            : Form(ui::Size{50, 50}, Visibility::Shown)
        {
            // The form is shown at creation, so this throws while createForm() is still at work.
            // The call must nevertheless return a usable, visible form, with the error shown in
            // one box.
            setOnActivate([](Form&) { throw std::runtime_error("I/O error 32"); });
        }
    };
    auto& form = app.createForm<ThrowingForm>();
    QVERIFY(form.isVisible());
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    QCOMPARE(watcher.seen().front().text, QStringLiteral("I/O error 32."));
}

void TestForm::showModalReturnsOnClose()
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(QSize(394, 318), ui::Form::Visibility::Shown);
    auto& dialog = app.createForm<CountingForm>(QSize(377, 234));
    main.hide();
    QTimer::singleShot(20, uitest::window(dialog), [&] {
        // Checked inside the callback because the form is modal only while showModal() is running;
        // after the return the same questions must be answered with no.
        QVERIFY(dialog.isModal());
        QCOMPARE(QApplication::activeModalWidget(), uitest::window(dialog));
        dialog.close();
    });
    dialog.showModal();
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.activations, 1);
    // The dialog was created second and so is not the main form, whose closing would have ended
    // the application.
    QVERIFY(!app.terminated());
}

void TestForm::showModalReturnsOnHide()
{
    ui::Application app;
    auto& dialog = app.createForm<CountingForm>(QSize(100, 100));
    // Hiding has to end the modal loop just as closing does, or showModal() would never return.
    QTimer::singleShot(20, uitest::window(dialog), [&] { dialog.hide(); });
    dialog.showModal();
    QVERIFY(!dialog.isVisible());
}

void TestForm::showModalOfVisibleFormIsAnError()
{
    ui::Application app;
    auto& form = app.createForm<CountingForm>(QSize(100, 100), ui::Form::Visibility::Shown);
    // No timer is armed, so the error has to be thrown before any modal loop starts; otherwise the
    // test would hang here.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form.showModal());
}

void TestForm::returnFromModalFormActivatesMain()
{
    // The information window's flow: the main form is hidden, the other form is
    // shown modally, its handler shows the main form again and closes itself.
    ui::Application app;
    auto& main = app.createForm<CountingForm>(QSize(394, 318), ui::Form::Visibility::Shown);
    auto& info = app.createForm<CountingForm>(QSize(377, 234));
    // The value -1 can't be a count, so it shows if the callback never ran.
    int activationsAtReturn = -1;
    main.hide();
    QCOMPARE(app.activeForm(), nullptr);
    QTimer::singleShot(20, uitest::window(info), [&] {
        main.show();
        // Taken before info.close(), to tell an activation caused by main.show() from one caused
        // by the closing.
        activationsAtReturn = main.activations;
        info.close();
    });
    info.showModal();
    QCOMPARE(activationsAtReturn, 2); // activated while the modal form was still open
    // Closing the modal form adds no activation, because main has been active since it was shown
    // in the callback.
    QCOMPARE(main.activations, 2);
    QVERIFY(main.isVisible());
    QCOMPARE(app.activeForm(), &main);
    QVERIFY(!app.terminated());
    // A second opening works the same way.
    main.hide();
    // The first timer fired once and is spent, so the second opening needs its own.
    QTimer::singleShot(20, uitest::window(info), [&] {
        main.show();
        info.close();
    });
    info.showModal();
    // Main counts creation and two returns, which makes 3; the modal form counts its two openings.
    QCOMPARE(main.activations, 3);
    QCOMPARE(info.activations, 2);
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
