/*
 * Checks how dispatch() runs a handler and turns what it throws into a modal error box, which form
 * becomes the main form, and what ends run() and a modal form. The tests that throw construct a
 * ModalDialogWatcher beforehand, because the box blocks until it is dismissed, and afterwards read
 * what it recorded from seen(). Tests that enter an event loop arm a QTimer first, since nothing
 * after run() or showModal() is reached until that loop ends. Each slot makes its own
 * ui::Application, which lives until the slot returns.
 */
#include "ModalDialogWatcher.h"
#include "PeriodRuleCases.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/MessageDialog.h"
#include "ui/Picture.h"
#include "QtTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// An error type from outside the layer, as the core's IoError is: the layer knows
// only std::exception.
class ForeignError : public std::exception {
public:
    explicit ForeignError(const char* message) : m_message(message) {}
    const char* what() const noexcept override { return m_message; }

private:
    // Only the pointer is kept, so the text has to outlive the exception. String literals do, and
    // so does the QByteArray in dispatchShowsErrorBox(), which lives until after dispatch() has
    // returned.
    const char* m_message;
};

// A form that needs no more than a visibility to be created. Its size is fixed at 120 by 80, so
// points clicked in a test have to lie within that.
class CountingForm : public ui::Form {
public:
    explicit CountingForm(Visibility atCreation = Visibility::Hidden)
        : Form(ui::Size{120, 80}, atCreation)
    {
        setOnActivate([this](Form&) { ++activations; });
    }
    int activations = 0;
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void titleIsErrorCaption();
    void dispatchShowsErrorBox_data();
    void dispatchShowsErrorBox();
    void dispatchUnknownException();
    void dispatchWithoutErrorShowsNothing();
    void dispatchStopsHandlerAndGoesOn();
    void dispatchReleasesMouseGrab();
    void handlerErrorInPictureClickIsCaught();
    void firstCreatedFormIsMainForm();
    void terminateBeforeRunReturnsAtOnce();
    void terminateWhileRunningEndsLoop();
    void closingMainFormTerminates();
    void closingOtherFormDoesNotTerminate();
    void terminateEndsModalForm();
};

void TestApplication::titleIsErrorCaption()
{
    ui::Application app;
    app.setTitle("Tamsel Manager");
    QCOMPARE(app.title(), std::string("Tamsel Manager"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Tamsel Manager"));
    QCOMPARE(ui::Application::instance(), &app);
}

// Qt Test calls this before dispatchShowsErrorBox() and then runs that slot once for each row
// added here.
void TestApplication::dispatchShowsErrorBox_data()
{
    // The message stays raw bytes, as what() delivers them; a QString column would hold text that
    // is already decoded.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("expected");
    // The box shows the period rule's text, decoded from Windows-1252.
    for (const uitest::PeriodRuleCase& c : uitest::PeriodRuleCases)
        QTest::newRow(c.name) << QByteArray(c.message.data(), qsizetype(c.message.size()))
                              << ui::qt::fromWindows1252(c.shown);
}

void TestApplication::dispatchShowsErrorBox()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, expected);

    ui::Application app;
    app.setTitle("Tamsel Manager");
    uitest::ModalDialogWatcher watcher;
    ui::Application::dispatch([&] { throw ForeignError(message.constData()); });

    QCOMPARE(watcher.seen().size(), std::size_t(1));
    const uitest::SeenDialog& box = watcher.seen().front();
    // The object name shows that the recorded dialog is the layer's own message box and not some
    // other modal window.
    QCOMPARE(box.objectName, QString::fromLatin1(ui::qt::MessageBox::ObjectName));
    QCOMPARE(box.caption, QStringLiteral("Tamsel Manager"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, expected);
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(box.okIsDefault);
}

void TestApplication::dispatchUnknownException()
{
    ui::Application app;
    app.setTitle("T");
    uitest::ModalDialogWatcher watcher;
    // An int is not a std::exception, so there is no what() to show and a fixed text has to stand
    // in for it.
    ui::Application::dispatch([] { throw 42; });
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    QCOMPARE(watcher.seen().front().caption, QStringLiteral("T"));
    QCOMPARE(watcher.seen().front().text, QStringLiteral("Unknown exception."));
}

void TestApplication::dispatchWithoutErrorShowsNothing()
{
    ui::Application app;
    uitest::ModalDialogWatcher watcher;
    bool ran = false;
    ui::Application::dispatch([&] { ran = true; });
    QVERIFY(ran);
    // Gives a box that opened late, from the event loop, the time to appear and be recorded.
    QTest::qWait(20);
    QVERIFY(watcher.seen().empty());
}

void TestApplication::dispatchStopsHandlerAndGoesOn()
{
    ui::Application app;
    uitest::ModalDialogWatcher watcher;
    int steps = 0;
    const auto handler = [&] {
        ++steps;
        throw std::runtime_error("stop");
        ++steps; // never reached: the rest of the handler does not run
    };
    ui::Application::dispatch(handler);
    // One run adds exactly 1. Had the handler gone on after the throw, the count would be 2 here
    // and 4 after the second dispatch.
    QCOMPARE(steps, 1);
    ui::Application::dispatch(handler);
    QCOMPARE(steps, 2);
    QCOMPARE(watcher.seen().size(), std::size_t(2));
    QCOMPARE(watcher.seen().back().text, QStringLiteral("stop."));
}

void TestApplication::dispatchReleasesMouseGrab()
{
    ui::Application app;
    uitest::ModalDialogWatcher watcher;
    QWidget window;
    window.resize(50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // While a widget holds the grab, Qt sends it all mouse events, so an error box opened
    // meanwhile could not be clicked. The wait above matters because only a visible widget can
    // grab the mouse.
    window.grabMouse();
    QCOMPARE(QWidget::mouseGrabber(), &window);
    ui::Application::dispatch([] { throw std::runtime_error("x"); });
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void TestApplication::handlerErrorInPictureClickIsCaught()
{
    ui::Application app;
    app.setTitle("Tamsel Manager");
    uitest::ModalDialogWatcher watcher;
    auto& form = app.createForm<CountingForm>(ui::Form::Visibility::Shown);
    auto& picture = form.add<ui::Picture>();
    picture.setGeometry({10, 10, 30, 30});
    int clicks = 0;
    // The error has to be caught before it reaches Qt's event delivery, which does not support
    // exceptions passing through it.
    picture.setOnClick([&](ui::Picture&) {
        ++clicks;
        throw ForeignError("File access denied");
    });
    QVERIFY(QTest::qWaitForWindowExposed(uitest::window(form)));
    // The click is sent to the form's window, at a point inside the picture's geometry. It returns
    // only after the handler has run and the box is gone, so the counts can be read at once.
    QTest::mouseClick(uitest::window(form), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicks, 1);
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    QCOMPARE(watcher.seen().front().text, QStringLiteral("File access denied."));
    // The program goes on: the next click runs the handler again.
    QTest::mouseClick(uitest::window(form), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicks, 2);
}

void TestApplication::firstCreatedFormIsMainForm()
{
    ui::Application app;
    // There is no main form until one is created, and the second creation below must not replace
    // the first.
    QCOMPARE(app.mainForm(), nullptr);
    auto& first = app.createForm<CountingForm>(ui::Form::Visibility::Shown);
    auto& second = app.createForm<CountingForm>();
    QCOMPARE(app.mainForm(), &first);
    QVERIFY(first.isVisible());
    QVERIFY(!second.isVisible());
}

void TestApplication::terminateBeforeRunReturnsAtOnce()
{
    ui::Application app;
    app.createForm<CountingForm>(ui::Form::Visibility::Shown);
    app.terminate();
    QVERIFY(app.terminated());
    // No loop runs: a posted event is still waiting when run() returns.
    bool delivered = false;
    QObject context;
    // A zero timer fires on the next turn of an event loop, so it stays pending if run() starts
    // none. As context is declared after delivered, it is destroyed first, which drops the
    // callback before the variable it refers to is gone.
    QTimer::singleShot(0, &context, [&] { delivered = true; });
    QCOMPARE(app.run(), 0);
    QVERIFY(!delivered);
}

void TestApplication::terminateWhileRunningEndsLoop()
{
    ui::Application app;
    app.createForm<CountingForm>(ui::Form::Visibility::Shown);
    QTimer::singleShot(20, [&] { app.terminate(); });
    QCOMPARE(app.run(), 0);
    QVERIFY(app.terminated());
}

void TestApplication::closingMainFormTerminates()
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(ui::Form::Visibility::Shown);
    QVERIFY(!app.terminated());
    // No loop is running here: closing the main form sets the terminated state by itself.
    main.close();
    QVERIFY(app.terminated());
}

void TestApplication::closingOtherFormDoesNotTerminate()
{
    ui::Application app;
    // The result is not needed, but this form has to come first: otherwise the one closed below
    // would be the main form and would end the application.
    app.createForm<CountingForm>(ui::Form::Visibility::Shown);
    auto& other = app.createForm<CountingForm>();
    other.show();
    other.close();
    QVERIFY(!other.isVisible());
    QVERIFY(!app.terminated());
}

void TestApplication::terminateEndsModalForm()
{
    ui::Application app;
    auto& main = app.createForm<CountingForm>(ui::Form::Visibility::Shown);
    auto& dialog = app.createForm<CountingForm>();
    main.hide();
    // Nothing in this test closes the dialog. If terminate() did not end the modal loop as well,
    // showModal() would never return.
    QTimer::singleShot(20, [&] { app.terminate(); });
    dialog.showModal();
    QVERIFY(!dialog.isVisible());
    QVERIFY(app.terminated());
}

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
