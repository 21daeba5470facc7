// Start-up and exit of the real Tamsel2, run in a temporary game folder.
//
// The program runs on Qt's VNC platform, Qt's own offscreen display that can be
// driven from outside: the test connects as a VNC client and presses keys or the
// mouse as a user would, so the missing-file dialog is dismissed for real.

#include "fixtures/Fixtures.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <optional>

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

// Tamsel2 started in a folder on a 1024 x 768 VNC display.
struct RunningProgram {
    explicit RunningProgram(const fixtures::TempFolder& folder, const QStringList& arguments = {})
        : port(freePort())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("vnc:port=%1:size=1024x768").arg(port));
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

    // Repeats the action until the program ends, for a program that may not yet
    // be ready for input when the first one arrives.
    bool endWith(const std::function<void()>& action, int attempts = 10)
    {
        for (int i = 0; i < attempts; ++i) {
            action();
            if (process.waitForFinished(1000))
                return true;
        }
        return false;
    }

    quint16 port;
    QProcess process;
    VncClient vnc;
};

} // namespace

class TestTamsel2 : public QObject {
    Q_OBJECT

private slots:
    void missingPodIniStops_data();
    void missingPodIniStops();
    void saveWritesAndEnds_data();
    void saveWritesAndEnds();
};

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
    folder.write("a.pod", fixtures::MakeTrackArchive("Alpine Run"));
    if (folderNamedPodIni)
        folder.write("pod.ini/keep", "x");
    const std::vector<std::string> before = folder.entries();

    RunningProgram program(folder);
    QVERIFY(program.process.waitForStarted());
    QVERIFY(program.vnc.connect(program.port, 10000));
    // The dialog holds the program until it is dismissed.
    QVERIFY(!program.process.waitForFinished(700));
    QVERIFY(program.endWith([&] { program.vnc.key(key); }));

    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QCOMPARE(folder.entries(), before); // no pod.ini created, nothing else written
}

void TestTamsel2::saveWritesAndEnds_data()
{
    // The program takes no command line: Qt's own options change nothing. Had
    // "-platform offscreen" reached Qt, there would be no display to click on.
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
    folder.write("pod.ini", fixtures::MakePodList("5", {"a.pod", "gone.pod"}));
    folder.write("a.pod", fixtures::MakeTrackArchive("Alpine Run"));
    folder.write("b.pod", fixtures::MakeTrackArchive("Harbour Loop"));

    RunningProgram program(folder, arguments);
    QVERIFY(program.process.waitForStarted());
    QVERIFY(program.vnc.connect(program.port, 10000));
    QVERIFY(!program.process.waitForFinished(500));
    // The main window is centred: ((1024 - 394) / 2, (768 - 318) / 2) = (315, 225);
    // the save button's middle is at (345, 262) in it.
    QVERIFY(program.endWith([&] { program.vnc.click(315 + 345, 225 + 262); }));

    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QCOMPARE(folder.read("pod.ini"), std::string("1\r\na.pod\r\n"));
}

QTEST_MAIN(TestTamsel2)
#include "tst_tamsel2.moc"
