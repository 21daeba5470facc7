#include "TamselTestSupport.h"

#include "ui/Accessibility.h"
#include "QtTestMain.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>

#include <QScrollBar>

#include <sys/stat.h>

using fixtures::makeMixedFolder;
using tamseltest::makeFolder;
using tamseltest::Program;
using tamseltest::tableRowPoint;
using uitest::decoded;

namespace {

const QString Yes = QStringLiteral("      YES");
const QString No = QStringLiteral("       No");

void doubleClickAt(Program& program, QPoint point)
{
    QTest::mouseDClick(program.window1(), Qt::LeftButton, {}, point);
}

// Runs every event that is pending, and every event those set off, until
// none is left: what has not happened then will not. Bounded, so that a
// program that posts for ever fails here instead of hanging.
void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    for (int round = 0; round < 1000; ++round) {
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
            return;
        QCoreApplication::sendPostedEvents();
    }
    QFAIL("events kept coming");
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void windowOnTheToolkit();
    void missingPodIniMessageBox_data();
    void missingPodIniMessageBox();
    void doubleClickReachesTheRowUnderThePointer_data();
    void doubleClickReachesTheRowUnderThePointer();
    void saveWritesAndEnds();
    void errorBoxOfAFailedSave();
    void scrollBar_data();
    void scrollBar();
    void readerBlockedByMessageBox();
};

// The rest of the layout, and the program's rules, are tested on the null
// backend (app/tests/null). Here: what Qt makes of it, and the pictures as
// this build packs them.
void TestMainWindow::windowOnTheToolkit()
{
    fixtures::TempFolder folder;
    makeFolder(folder, "0", {}, {});
    Program program(folder);
    TForm1& form = program.form1();
    QWidget* window = program.window1();
    QCOMPARE(window->size(), QSize(394, 318));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->windowTitle(), QStringLiteral("Tamsel Manager"));
    QCOMPARE(form.Image1->image().size(), (ui::Size{393, 292}));
    QCOMPARE(form.Image3->image().size(), (ui::Size{32, 16}));
    QCOMPARE(form.Image2->image().size(), (ui::Size{71, 71}));
    QCOMPARE(form.Image2->keyColour().value_or(ui::Colour{}), (ui::Colour{255, 255, 255}));
}

void TestMainWindow::missingPodIniMessageBox_data()
{
    QTest::addColumn<bool>("folderNamedPodIni");
    QTest::newRow("no pod.ini") << false;
    QTest::newRow("a folder named pod.ini") << true;
}

// The missing-file message as Qt's message box shows it.
void TestMainWindow::missingPodIniMessageBox()
{
    QFETCH(bool, folderNamedPodIni);
    fixtures::TempFolder folder;
    folder.write("a.pod", fixtures::makeTrackArchive("Alpine Run"));
    if (folderNamedPodIni)
        folder.write("pod.ini/inside", "x");
    Program program(folder);

    QCOMPARE(program.dialogs().size(), std::size_t(1));
    const uitest::SeenDialog& dialog = program.dialogs().front();
    QCOMPARE(dialog.caption, QStringLiteral("Information"));
    QCOMPARE(dialog.text, QStringLiteral("Pod.ini not found, Put Tamsel2.exe in your Zarn Folder."));
    QCOMPARE(dialog.icon, QMessageBox::Information);
    QCOMPARE(dialog.buttonCount, 1);
    QVERIFY(dialog.okIsDefault && dialog.okIsEscape);
    QVERIFY(program.application.terminated());
}

void TestMainWindow::doubleClickReachesTheRowUnderThePointer_data()
{
    QTest::addColumn<int>("currentBefore");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("toggledRow");

    // Entries: a.pod, b.pod, c.pod mounted; d.pod, e.pod not.
    QTest::newRow("data row 2") << 1 << tableRowPoint(2) << 2;
    QTest::newRow("data row 5, not mounted") << 1 << tableRowPoint(5) << 5;
    QTest::newRow("pod-name column") << 1 << tableRowPoint(3, 2) << 3;
    QTest::newRow("header row toggles the current row") << 4 << tableRowPoint(0) << 4;
    QTest::newRow("below the last row toggles the current row") << 3 << tableRowPoint(8) << 3;
}

// Qt's double-click, at a point of the table, reaches the row there. The
// toggle and the counters: app/tests/null.
void TestMainWindow::doubleClickReachesTheRowUnderThePointer()
{
    QFETCH(int, currentBefore);
    QFETCH(QPoint, point);
    QFETCH(int, toggledRow);
    fixtures::TempFolder folder;
    makeFolder(folder, "3", {"a.pod", "b.pod", "c.pod"}, {"a.pod", "b.pod", "c.pod", "d.pod", "e.pod"});
    Program program(folder);
    program.table().setCurrentRow(currentBefore);
    const QStringList before = program.rows();

    doubleClickAt(program, point);

    QCOMPARE(program.table().currentRow(), toggledRow);
    QStringList expected = before;
    QString& row = expected[toggledRow - 1];
    row.replace(0, 9, row.startsWith(Yes) ? No : Yes);
    QCOMPARE(program.rows(), expected);
}

void TestMainWindow::saveWritesAndEnds()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    doubleClickAt(program, tableRowPoint(1)); // a.pod off
    doubleClickAt(program, tableRowPoint(6)); // c.pod on
    QVERIFY(!program.application.terminated());
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::SaveButton);
    // gone.pod is mounted but has no file, so it is left out.
    QCOMPARE(folder.read("pod.ini"), std::string("4\r\nB.POD\r\nMUSIC.POD\r\nshort.pod\r\nc.pod\r\n"));
    QVERIFY(program.application.terminated());
    QCOMPARE(program.application.run(), 0);
}

// The error box of a failed save as Qt shows it; dismissing it activates
// nothing. That the program goes on and saves later: app/tests/null.
void TestMainWindow::errorBoxOfAFailedSave()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    const std::string original = folder.read("pod.ini");
    const std::string podIni = (folder.path() / "pod.ini").string();
    QCOMPARE(::chmod(podIni.c_str(), 0444), 0);
    tamseltest::ActivationCount activations(program.form1());
    program.table().setCell(0, 0, "marker"); // an activation would rewrite it

    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::SaveButton);

    QCOMPARE(program.dialogs().size(), std::size_t(1));
    const uitest::SeenDialog& box = program.dialogs().front();
    QCOMPARE(box.caption, QStringLiteral("Tamsel Manager"));
    QCOMPARE(box.text, QStringLiteral("File access denied."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(!program.application.terminated());
    QVERIFY(program.form1().isVisible());
    QCOMPARE(folder.read("pod.ini"), original);
    // Dismissing the error box is no activation, once all it set off has run.
    drainEvents();
    QCOMPARE(activations.count(), 0);
    QCOMPARE(program.cell(0, 0), QStringLiteral("marker"));
}

void TestMainWindow::scrollBar_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("shown");
    QTest::newRow("10 entries") << 10 << false;
    QTest::newRow("11 entries") << 11 << true;
}

void TestMainWindow::scrollBar()
{
    QFETCH(int, entries);
    QFETCH(bool, shown);
    fixtures::TempFolder folder;
    std::vector<std::string> archives;
    for (int i = 0; i < entries; ++i)
        archives.push_back("p" + std::to_string(10 + i) + ".pod");
    makeFolder(folder, "0", {}, archives);
    Program program(folder);
    QCOMPARE(program.table().rowCount(), entries + 1);
    QCOMPARE(ui::qt::scrollBar(program.form1())->isVisible(), shown);
    QCOMPARE(program.table().cellRect(1, 2).width < 98, shown); // column 2 cut short
}

// While an error box is up, a reader's action on the window behind it is
// refused, as a click there is: no toggle behind the user's back.
void TestMainWindow::readerBlockedByMessageBox()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    const std::string podIni = (folder.path() / "pod.ini").string();
    QCOMPARE(::chmod(podIni.c_str(), 0444), 0);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(program.window1());
    QVERIFY(window);
    QAccessibleInterface* table = window->child(3);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleInterface* cell = table->tableInterface()->cellAt(5, 0); // c.pod's mark, not mounted
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("No"));
    bool tried = false;
    program.watcher.setInspector([&](QMessageBox&) {
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        tried = true;
    });
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::SaveButton);
    QCOMPARE(program.dialogs().size(), std::size_t(1));
    QVERIFY(tried);
    drainEvents();
    QCOMPARE(program.cell(6, 0), No);

    // With the box gone, the same action toggles.
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_COMPARE(program.cell(6, 0), Yes);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("YES"));
}

TAMSEL_QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
