// Renders both windows to PNG files under the build folder (screenshots/), so
// that they can be looked at, and checks a few pixels that must be right.

#include "TamselTestSupport.h"

#include <QDir>
#include <QTimer>

using tamseltest::Program;
using tamseltest::tableRowPoint;

namespace {

void makeDemoFolder(const fixtures::TempFolder& folder)
{
    folder.write("pod.ini", fixtures::MakePodList("4", {"music.pod", "sound.pod", "alpine.pod", "gone.pod"}));
    for (const char* required : {"music.pod", "sound.pod", "ui.pod"})
        folder.write(required, "required");
    const std::vector<std::pair<std::string, std::string>> tracks = {
        {"alpine.pod", "Alpine Run"}, {"harbour.pod", "Harbour Loop"}, {"canyon.pod", "Red Canyon"},
        {"dunes.pod", "Dune Sprint"}, {"glacier.pod", "Glacier Pass"}, {"quarry.pod", "Quarry Jump"},
        {"forest.pod", "Forest Trail"},
    };
    for (const auto& [name, track] : tracks)
        folder.write(name, fixtures::MakeTrackArchive(track));
    folder.write("broken.pod", fixtures::MakeArchive(0, 120, "Intro\r\n", 130));
}

QString screenshotPath(const char* name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    return QStringLiteral(SCREENSHOT_DIR "/%1").arg(QString::fromLatin1(name));
}

} // namespace

class TestScreenshots : public QObject {
    Q_OBJECT

private slots:
    void mainWindow();
    void informationWindow();
};

void TestScreenshots::mainWindow()
{
    fixtures::TempFolder folder;
    makeDemoFolder(folder);
    Program program(folder);
    QTest::mouseDClick(program.window1(), Qt::LeftButton, {}, tableRowPoint(5));
    QVERIFY(QTest::qWaitForWindowExposed(program.window1()));
    const QImage image = program.window1()->grab().toImage();
    QCOMPARE(image.size(), QSize(394, 318));
    QVERIFY(image.save(screenshotPath("main-window.png")));
    qInfo("Saved %s", qPrintable(screenshotPath("main-window.png")));

    QCOMPARE(image.pixelColor(tableRowPoint(0) + QPoint(180, 0)), QColor(0, 128, 128)); // header cell
    QCOMPARE(image.pixelColor(tableRowPoint(3) + QPoint(180, 0)), QColor(192, 192, 192)); // data cell
}

void TestScreenshots::informationWindow()
{
    fixtures::TempFolder folder;
    makeDemoFolder(folder);
    Program program(folder);
    QImage image;
    QTimer::singleShot(0, program.window2(), [&] {
        QTest::mouseMove(program.window2(), tamseltest::ReturnButton);
        image = program.window2()->grab().toImage();
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, tamseltest::ReturnButton);
    });
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::InformationButton);
    QCOMPARE(image.size(), QSize(377, 234));
    QVERIFY(image.save(screenshotPath("information-window.png")));
    qInfo("Saved %s", qPrintable(screenshotPath("information-window.png")));
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
