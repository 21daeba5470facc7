// Start-up and exit of the real Tamsel2, run in a temporary game folder.
//
// The program runs on Qt's VNC platform, Qt's own offscreen display that can be
// driven from outside: the test connects as a VNC client and presses keys or the
// mouse as a user would, so the missing-file dialog is dismissed for real. What
// the program shows, the test sees through a plugin that Qt loads into it
// (watch/WindowWatchPlugin.cpp): each window shown or hidden, its caption, a
// message box's text, and the layout direction and style the windows got.

#include "fixtures/Fixtures.h"
#include "QtTestMain.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr std::uint32_t KeyReturn = 0xff0d;
constexpr std::uint32_t KeyEscape = 0xff1b;

quint16 freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// The smallest VNC (RFB 3.3) client that can type and click.
class VncClient {
public:
    ~VncClient()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    bool connect(quint16 port, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port);
            if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                return handshake();
            ::close(m_socket);
            m_socket = -1;
            QTest::qWait(50);
        }
        return false;
    }

    void key(std::uint32_t keysym)
    {
        for (const std::uint8_t down : {1, 0}) {
            std::array<std::uint8_t, 8> message = {4, down, 0, 0};
            putBigEndian(message.data() + 4, keysym);
            send(message.data(), message.size());
        }
    }

    void click(int x, int y)
    {
        for (const std::uint8_t buttons : {0, 1, 0}) {
            std::array<std::uint8_t, 6> message = {5, buttons,
                                                   static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x),
                                                   static_cast<std::uint8_t>(y >> 8), static_cast<std::uint8_t>(y)};
            send(message.data(), message.size());
        }
    }

private:
    static void putBigEndian(std::uint8_t* out, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }

    bool receive(std::uint8_t* buffer, std::size_t size)
    {
        for (std::size_t done = 0; done < size;) {
            const ssize_t got = ::recv(m_socket, buffer + done, size - done, 0);
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    void send(const std::uint8_t* data, std::size_t size)
    {
        // The program may have ended already; a failed send is of no interest.
        (void)::send(m_socket, data, size, MSG_NOSIGNAL);
    }

    bool handshake()
    {
        std::array<std::uint8_t, 12> version{};
        if (!receive(version.data(), version.size()))
            return false;
        send(reinterpret_cast<const std::uint8_t*>("RFB 003.003\n"), 12);
        std::array<std::uint8_t, 4> security{};
        if (!receive(security.data(), security.size()) || security[3] != 1)
            return false;
        const std::uint8_t shared = 1;
        send(&shared, 1);
        std::array<std::uint8_t, 24> init{};
        if (!receive(init.data(), init.size()))
            return false;
        const std::uint32_t nameLength = (std::uint32_t(init[20]) << 24) | (std::uint32_t(init[21]) << 16)
                                         | (std::uint32_t(init[22]) << 8) | init[23];
        std::vector<std::uint8_t> name(nameLength);
        return receive(name.data(), name.size());
    }

    int m_socket = -1;
};

// One line of the window watch's log: a top-level window of the program
// shown, hidden or made the active window.
struct WindowEvent {
    bool shown = false;
    bool active = false;
    bool messageBox = false;
    bool modal = false;
    QString caption;
    QString text;
    int icon = 0;
    int buttons = 0;
    QString size;
    QString direction;
    QString style;
};

QString unescaped(const QString& field)
{
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const QChar next = field[++i];
        text += next == QLatin1Char('n') ? QChar(u'\n') : next == QLatin1Char('t') ? QChar(u'\t') : next;
    }
    return text;
}

// Tamsel2 started in a folder on a 1024 x 768 VNC display, watched.
struct RunningProgram {
    explicit RunningProgram(const fixtures::TempFolder& folder, const QStringList& arguments = {})
        : port(freePort())
        , watchLog(QString::fromStdString((logFolder.path() / "windows.log").string()))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("vnc:port=%1:size=1024x768").arg(port));
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(WINDOW_WATCH_PLUGINS));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("tamselwindowwatch:") + watchLog);
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" LSAN_SUPPRESSIONS));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(folder.path().string()));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TAMSEL2_PATH), arguments);
    }
    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // What the program has shown and hidden so far, in order.
    std::vector<WindowEvent> windowEvents() const
    {
        std::vector<WindowEvent> events = watchedEvents();
        std::erase_if(events, [](const WindowEvent& e) { return e.active; });
        return events;
    }

    // Every line of the watch's log so far, the activations too.
    std::vector<WindowEvent> watchedEvents() const
    {
        QFile log(watchLog);
        std::vector<WindowEvent> events;
        if (!log.open(QIODevice::ReadOnly))
            return events;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
            if (f.size() != 11)
                continue;
            events.push_back({f[0] == QLatin1String("shown"), f[0] == QLatin1String("active"),
                              f[1] == QLatin1String("message-box"),
                              f[3] == QLatin1String("modal"), unescaped(f[4]), unescaped(f[5]), f[6].toInt(),
                              f[7].toInt(), f[8], f[9], f[10]});
        }
        return events;
    }

    // Waits until the program has shown a window that matches, for up to a
    // minute, or until it has ended without.
    std::optional<WindowEvent> waitForShown(const std::function<bool(const WindowEvent&)>& matches)
    {
        return waitFor([&](const WindowEvent& event) { return event.shown && matches(event); });
    }

    // The same for a window that became the active one: the one that takes
    // the keys, where a click on it lands.
    std::optional<WindowEvent> waitForActive(const std::function<bool(const WindowEvent&)>& matches)
    {
        return waitFor([&](const WindowEvent& event) { return event.active && matches(event); });
    }

    std::optional<WindowEvent> waitFor(const std::function<bool(const WindowEvent&)>& matches)
    {
        for (int waited = 0; waited < 60000; waited += 20) {
            const bool ended = process.state() == QProcess::NotRunning;
            for (const WindowEvent& event : watchedEvents()) {
                if (matches(event))
                    return event;
            }
            if (ended)
                break;
            process.waitForFinished(20);
        }
        return std::nullopt;
    }

    // Once the window is the active one, ready for input, the user's one
    // input, and then the end of the program, within a minute. Never a second
    // input: an input the program ignored fails.
    bool endWith(const std::function<bool(const WindowEvent&)>& window, const std::function<void()>& input)
    {
        if (!waitForActive(window)) {
            qWarning("the window to answer never became the active window");
            return false;
        }
        input();
        return process.waitForFinished(60000);
    }

    fixtures::TempFolder logFolder;
    quint16 port;
    QString watchLog;
    QProcess process;
    VncClient vnc;
};

bool isMessageBox(const WindowEvent& event)
{
    return event.messageBox;
}

// The main window: of its size, 394 x 318.
bool isMainWindow(const WindowEvent& event)
{
    return !event.messageBox && event.size == QLatin1String("394x318");
}

class TestTamsel2 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void missingPodIniStops_data();
    void missingPodIniStops();
    void saveWritesAndEnds_data();
    void saveWritesAndEnds();

private:
    // How the program's windows look when it is started without arguments.
    WindowEvent m_plainLook;
};

} // namespace

// The look without arguments, from a run in a folder without pod.ini: its
// message box, left to right, in a style other than Fusion, so that an
// argument "-style Fusion" that reached Qt would show.
void TestTamsel2::initTestCase()
{
    fixtures::TempFolder folder;
    RunningProgram program(folder);
    QVERIFY(program.process.waitForStarted());
    QVERIFY(program.vnc.connect(program.port, 60000));
    const std::optional<WindowEvent> box = program.waitForShown(isMessageBox);
    QVERIFY2(box, "no message box came");
    QVERIFY(program.endWith(isMessageBox, [&] { program.vnc.key(KeyReturn); }));
    m_plainLook = *box;
    QCOMPARE(m_plainLook.direction, QStringLiteral("ltr"));
    QVERIFY(!m_plainLook.style.isEmpty());
    QVERIFY(m_plainLook.style.compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0);
}

void TestTamsel2::missingPodIniStops_data()
{
    QTest::addColumn<std::uint32_t>("key");
    QTest::addColumn<bool>("folderNamedPodIni");
    QTest::newRow("Enter") << KeyReturn << false;
    QTest::newRow("Esc") << KeyEscape << false;
    QTest::newRow("folder named pod.ini") << KeyReturn << true;
}

void TestTamsel2::missingPodIniStops()
{
    QFETCH(std::uint32_t, key);
    QFETCH(bool, folderNamedPodIni);
    fixtures::TempFolder folder;
    folder.write("a.pod", fixtures::makeTrackArchive("Alpine Run"));
    if (folderNamedPodIni)
        folder.write("pod.ini/keep", "x");
    const std::vector<std::string> before = folder.entries();

    RunningProgram program(folder);
    QVERIFY(program.process.waitForStarted());
    QVERIFY(program.vnc.connect(program.port, 60000));
    const std::optional<WindowEvent> dialog = program.waitForShown(isMessageBox);
    QVERIFY2(dialog, "no message box came");
    QCOMPARE(dialog->caption, QStringLiteral("Information"));
    QCOMPARE(dialog->text, QStringLiteral("Pod.ini not found, Put Tamsel2.exe in your Zarn Folder."));
    QCOMPARE(dialog->icon, int(QMessageBox::Information));
    QCOMPARE(dialog->buttons, 1);
    QVERIFY(dialog->modal);
    // The dialog holds the program: still up, and the program still running,
    // when it is answered.
    QCOMPARE(program.process.state(), QProcess::Running);
    QVERIFY(program.windowEvents().back().shown);
    QVERIFY(program.windowEvents().back().messageBox);
    QVERIFY(program.endWith(isMessageBox, [&] { program.vnc.key(key); }));

    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    // Answered, the dialog went, and the program showed nothing more.
    const std::vector<WindowEvent> events = program.windowEvents();
    const auto boxHidden = std::find_if(events.begin(), events.end(),
                                        [](const WindowEvent& e) { return !e.shown && e.messageBox; });
    QVERIFY(boxHidden != events.end());
    QVERIFY(std::none_of(boxHidden, events.end(), [](const WindowEvent& e) { return e.shown; }));
    QCOMPARE(int(std::count_if(events.begin(), events.end(), isMessageBox)), 2); // shown, then hidden
    QCOMPARE(folder.entries(), before); // no pod.ini created, nothing else written
}

void TestTamsel2::saveWritesAndEnds_data()
{
    // The program takes no command line: Qt's own options change nothing. Had
    // "-platform offscreen" reached Qt, there would be no display to click on;
    // had "-reverse", the windows would be laid out right to left; had
    // "-style Fusion", they would have another style than the platform's own
    // (Windows, on Qt's VNC platform; initTestCase checks that they differ).
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"};
    QTest::newRow("-reverse") << QStringList{"-reverse"};
    QTest::newRow("-style Fusion") << QStringList{"-style", "Fusion"};
}

void TestTamsel2::saveWritesAndEnds()
{
    QFETCH(QStringList, arguments);
    fixtures::TempFolder folder;
    folder.write("pod.ini", fixtures::makePodList("5", {"a.pod", "gone.pod"}));
    folder.write("a.pod", fixtures::makeTrackArchive("Alpine Run"));
    folder.write("b.pod", fixtures::makeTrackArchive("Harbour Loop"));

    RunningProgram program(folder, arguments);
    QVERIFY(program.process.waitForStarted());
    QVERIFY(program.vnc.connect(program.port, 60000));
    const std::optional<WindowEvent> main = program.waitForShown(isMainWindow);
    QVERIFY2(main, "the main window was not shown");
    QCOMPARE(main->direction, m_plainLook.direction);
    QCOMPARE(main->style, m_plainLook.style);
    // The main window is centred: ((1024 - 394) / 2, (768 - 318) / 2) = (315, 225);
    // the save button's middle is at (345, 262) in it.
    QVERIFY(program.endWith(isMainWindow, [&] { program.vnc.click(315 + 345, 225 + 262); }));

    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QCOMPARE(folder.read("pod.ini"), std::string("1\r\na.pod\r\n"));
}

TAMSEL_QTEST_MAIN(TestTamsel2)
#include "tst_tamsel2.moc"
