// Forms as Qt windows: borderless and of fixed size, centred on Qt's screen,
// named after the application title, modal over the others while shown
// modally, and never activated by the window system's own focus changes.

#include "ModalDialogWatcher.h"
#include "QtTestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "QtTestMain.h"
#include "ui/tests/TestApplication.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

// Each slot makes its own local ui::Application and keeps the forms it creates only as references,
// so this class has no state to carry from one test to the next.
class TestQtWindow : public QObject {
    Q_OBJECT

private slots:
    void borderlessFixedSizeCentred();
    void namedAfterTheApplicationTitle();
    void modalOverTheOthers();
    void notActivatedByWindowSystemFocus();
};

void TestQtWindow::borderlessFixedSizeCentred()
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& form = app.createForm<ui::Form>(ui::Size{377, 234}, ui::Form::Visibility::Shown);
    QWidget* window = uitest::window(form);
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    // Equal minimum and maximum sizes are what keep the window from being resized, so both are
    // compared with the size given at creation.
    QCOMPARE(window->minimumSize(), QSize(377, 234));
    QCOMPARE(window->maximumSize(), QSize(377, 234));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->geometry().size(), QSize(377, 234));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half of the space left over, in whole pixels: on a 1920 by 1080 screen at the origin this is
    // (1920 - 377) / 2 = 771 and (1080 - 234) / 2 = 423. There is no clamp at zero, so the screen
    // must be at least as large as the form.
    const QPoint expected(screen.left() + (screen.width() - 377) / 2, screen.top() + (screen.height() - 234) / 2);
    QCOMPARE(window->pos(), expected);
    QCOMPARE(ui::qt::fromQt(window->pos()), form.position());
}

void TestQtWindow::namedAfterTheApplicationTitle()
{
    ui::Application app = uitest::applicationReusingToolkit();
    app.setTitle("Tamsel Manager");
    auto& main = app.createForm<ui::Form>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    // The caption differs from the title so that a window named after its own form's caption would
    // fail below.
    main.setCaption("Zarn Pod Manager");
    auto& other = app.createForm<ui::Form>(ui::Size{377, 234});
    other.show();
    QCOMPARE(uitest::window(main)->windowTitle(), QStringLiteral("Tamsel Manager"));
    QCOMPARE(uitest::window(other)->windowTitle(), QStringLiteral("Tamsel Manager"));
}

void TestQtWindow::modalOverTheOthers()
{
    ui::Application app = uitest::applicationReusingToolkit();
    auto& main = app.createForm<ui::Form>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    auto& dialog = app.createForm<ui::Form>(ui::Size{377, 234});
    main.hide();
    bool modalWhileShown = false;
    // Armed before showModal(), which does not return until the dialog is closed; the callback
    // runs in its event loop.
    QTimer::singleShot(20, uitest::window(dialog), [&] {
        // Only recorded here and checked after the return: a failing QVERIFY would leave just the
        // lambda, skip dialog.close() and keep the loop running.
        modalWhileShown = QApplication::activeModalWidget() == uitest::window(dialog);
        main.show();
        dialog.close();
    });
    dialog.showModal();
    QVERIFY(modalWhileShown);
    QCOMPARE(uitest::window(dialog)->windowModality(), Qt::NonModal);
    QVERIFY(!uitest::window(dialog)->isVisible());
    QCOMPARE(app.activeForm(), &main);
}

void TestQtWindow::notActivatedByWindowSystemFocus()
{
    ui::Application app = uitest::applicationReusingToolkit();
    int activations = 0;
    auto& main = app.createForm<ui::Form>(ui::Size{394, 318}, ui::Form::Visibility::Shown);
    // Added after the form is shown, so an activation during creation is not counted and the
    // expected number is 0.
    main.activated().add([&](ui::Form&) { ++activations; });
    QVERIFY(QTest::qWaitForWindowExposed(uitest::window(main)));
    // Another program takes the focus, then gives it back.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(uitest::window(main), &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(uitest::window(main), &activate);
    // A window that is not a form of ours comes and goes.
    QWidget stranger;
    stranger.show();
    stranger.activateWindow();
    // Waits until the other window really is active, so that main gets a true change of focus when
    // it is activated again.
    QVERIFY(QTest::qWaitForWindowActive(&stranger));
    stranger.hide();
    uitest::window(main)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(uitest::window(main)));
    // A message box comes and goes.
    uitest::ModalDialogWatcher watcher;
    ui::MessageDialog::showModal(ui::MessageDialog::Kind::Information, "Information", "text");
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    // Events still queued once the box is gone are delivered first, so that a late activation
    // would be counted too.
    uitest::drainEvents();
    QCOMPARE(activations, 0);
    QCOMPARE(app.activeForm(), &main);
}

TAMSEL_QTEST_MAIN(TestQtWindow)
#include "tst_qtwindow.moc"
