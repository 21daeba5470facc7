/*
 * Starts the program in temporary game folders, works its main window by mouse and compares the
 * table, the two counters and pod.ini with what each folder should give. The load runs while
 * Program is constructed, so a test prepares files, injected failures or an early dialog watcher
 * before that line. Loaded tells the two outcomes apart: 1 after a complete load, 0 after one that
 * stopped, in which case the next activation loads again. Message boxes are recorded by a watcher
 * whose inspector runs while the box is up. The last tests do the same work through the
 * accessibility tree.
 */
#include "TamselTestSupport.h"

#include "ui/Accessibility.h"

#include <QAccessible>

#include <QScrollBar>
#include <QTimer>

#include <sys/stat.h>

using tamseltest::Program;
using tamseltest::tableRowPoint;
using uitest::decoded;

namespace {

// Both marks are 9 characters long including their indent. doubleClick relies on this when it
// swaps the first 9 characters of a row.
const QString Yes = QStringLiteral("      YES");
const QString No = QStringLiteral("       No");
const QString Required = QStringLiteral(" Required File, Dont Remove!");
const QString CantRead = QStringLiteral(" Cant read track name");

// A folder with every kind of entry: pod.ini names a.pod (a track archive),
// music.pod (a required pod, present) and gone.pod (no file); the folder adds
// b.pod (a track archive) and bad.pod (too short for a track name), unmounted.
void makeMixedFolder(const fixtures::TempFolder& folder)
{
    // The count line has to agree with the names here, because the mounted counter starts from
    // that number and not from the rows marked YES.
    folder.write("pod.ini", fixtures::MakePodList("3", {"a.pod", "music.pod", "gone.pod"}));
    folder.write("a.pod", fixtures::MakeTrackArchive("Alpine Run"));
    // These bytes are no track archive. The row still shows the required text, so that text comes
    // from the name and not from the file's content.
    folder.write("music.pod", "not probed");
    folder.write("b.pod", fixtures::MakeTrackArchive("Harbour Loop"));
    folder.write("bad.pod", fixtures::MakeArchive(0, 120, "Intro\r\n", 130));
}

// Opening the file fails once with the code, as a file held by another
// program or one the player may not read does.
mountlist::testing::FaultPlan openFails(const std::string& file, int code)
{
    mountlist::testing::FaultPlan plan;
    plan.failAt = 1;
    plan.code = code;
    plan.ops = mountlist::testing::bit(mountlist::testing::Op::Open);
    // Limiting the plan to one path lets the other files open: with b.pod failing, pod.ini is
    // still read and a.pod still gets its track name.
    plan.path = file;
    return plan;
}

// pod.ini with this count line and names, and a track archive for each of the
// folder's archives.
void makeFolder(const fixtures::TempFolder& folder, const std::string& countLine,
                const std::vector<std::string>& names, const std::vector<std::string>& archives)
{
    // Names and archives are separate lists, so a test can leave files unmounted or name pods that
    // have no file. The count line is text and need not match the names. An archive a.pod gets the
    // track name "Track a.pod".
    folder.write("pod.ini", fixtures::MakePodList(countLine, names));
    for (const std::string& archive : archives)
        folder.write(archive, fixtures::MakeTrackArchive("Track " + archive));
}

// The counters grow to the left as their text gets longer, so tests compare this sum, the first
// pixel to the right of the label, instead of x.
int rightEdge(const ui::Label& label)
{
    return label.x() + label.width();
}

void doubleClickAt(Program& program, QPoint point)
{
    QTest::mouseDClick(program.window1(), Qt::LeftButton, {}, point);
}

} // namespace

// The slots run in the order declared here. Each builds its own folder and Program, so one can
// also be run alone by name.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void startUpWithPodIni();
    void textsAreWindows1252Bytes();
    void missingPodIni_data();
    void missingPodIni();
    void doubleClick_data();
    void doubleClick();
    void doubleClickWithRangeTogglesOneRow();
    void doubleClickOnEmptyList();
    void toggleTwiceRestores();
    void saveWritesAndEnds();
    void saveOnReadOnlyPodIni();
    void closingWithoutSaveWritesNothing();
    void loadErrorShowsBoxAndLoadsAgainOnReturn_data();
    void loadErrorShowsBoxAndLoadsAgainOnReturn();
    void saveAfterStoppedLoad_data();
    void saveAfterStoppedLoad();
    void activationAfterReturnReloadsNothing();
    void scrollBar_data();
    void scrollBar();
    void counters_data();
    void counters();
    void readerTree();
    void readerBlockedByMessageBox();
};

void TestMainWindow::layout()
{
    fixtures::TempFolder folder;
    // An empty list still counts as a found pod.ini, so start-up finishes without a message box
    // and the layout can be read.
    makeFolder(folder, "0", {}, {});
    Program program(folder);
    TForm1& form = program.form1();
    QWidget* window = program.window1();
    QCOMPARE(window->size(), QSize(394, 318));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.caption(), std::string("Zarn Pod Manager"));
    // Drawn nowhere: the task bar shows the application title.
    QCOMPARE(window->windowTitle(), QStringLiteral("Tamsel Manager"));
    // Stretched from 393 x 292, the background covers x -8 to 410 and y 0 to 320. It therefore
    // reaches past the 394 x 318 window on the left, right and bottom.
    QCOMPARE(form.Image1->geometry(), (ui::Rect{-8, 0, 419, 321}));
    QCOMPARE(form.Image1->scaling(), ui::Picture::Scaling::Stretched);
    QCOMPARE(form.Image1->pictureSize(), (ui::Size{393, 292}));
    QCOMPARE(form.Image3->geometry(), (ui::Rect{360, 8, 17, 17}));
    QCOMPARE(form.Image3->pictureSize(), (ui::Size{32, 16}));
    QCOMPARE(form.Image3->transparency(), ui::Picture::Transparency::KeyColour);
    QCOMPARE(form.Image2->geometry(), (ui::Rect{309, 226, 73, 73}));
    QCOMPARE(form.Image2->pictureSize(), (ui::Size{71, 71}));
    QCOMPARE(form.Image2->transparency(), ui::Picture::Transparency::KeyColour);
    // value_or keeps the comparison defined when no key colour is set.
    QCOMPARE(form.Image2->keyColour().value_or(ui::Colour{}), (ui::Colour{255, 255, 255}));
    QCOMPARE(form.Mounts->geometry(), (ui::Rect{8, 33, 369, 180}));
    for (ui::Label* label : {form.Label1, form.Label2, form.Label6, form.Label7, form.Label3}) {
        QCOMPARE(label->colour(), (ui::Colour{0, 255, 255}));
        QCOMPARE(label->font().pixelHeight, 19);
        // The expected value is itself a comparison: bold must hold for Label3 and must not hold
        // for the other four.
        QCOMPARE(label->font().weight == ui::FontWeight::Bold, label == form.Label3);
    }
    QCOMPARE(form.Mounts->font().pixelHeight, 12);
    QCOMPARE(decoded(form.Label1->text()), QStringLiteral("POD Files Mounted..."));
    QCOMPARE(decoded(form.Label7->text()), QStringLiteral("Total Pods Available..."));
    QCOMPARE(form.Label1->geometry().topLeft(), (ui::Point{8, 13}));
    QCOMPARE(form.Label7->geometry().topLeft(), (ui::Point{8, 216}));
    // Only y is checked for the two counters, because their x changes with the width of the
    // number.
    QCOMPARE(form.Label2->y(), 13);
    QCOMPARE(form.Label6->y(), 216);
    // The table lies above every picture and label.
    QCOMPARE(form.elementAt(ui::qt::fromQt(tableRowPoint(1))), form.Mounts);
}

void TestMainWindow::startUpWithPodIni()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);

    QVERIFY(program.dialogs().empty());
    QCOMPARE(Loaded, 1);
    QVERIFY(program.form1().isVisible());
    QVERIFY(!program.form2().isVisible());
    QCOMPARE(program.application.mainForm(), &program.form1());
    QCOMPARE(program.application.activeForm(), &program.form1());
    // Five entries and the header row.
    QCOMPARE(program.table().rowCount(), 6);
    QCOMPARE(program.cell(0, 0), QStringLiteral("   Mounted"));
    QCOMPARE(program.cell(0, 1), QStringLiteral("  Track Name"));
    QCOMPARE(program.cell(0, 2), QStringLiteral("  Pod Name"));
    QCOMPARE(program.cell(0, 3), QString());
    // Mounted entries come first, in pod.ini's order, followed by the folder's remaining pods.
    // gone.pod has no file, so its name stands in the track column and its pod column stays empty.
    const QStringList expected = {
        Yes + "| Alpine Run|a.pod",
        Yes + "|" + Required + "|music.pod",
        Yes + "|gone.pod|",
        No + "| Harbour Loop|b.pod", // the folder's order: "b.pod" before "bad.pod"
        No + "|" + CantRead + "|bad.pod",
    };
    QCOMPARE(program.rows(), expected);
    QCOMPARE(decoded(program.form1().Label2->text()), QStringLiteral("3"));
    // Available is the number of entries less the mounted count, here 5 - 3.
    QCOMPARE(decoded(program.form1().Label6->text()), QStringLiteral("2"));
    QCOMPARE(program.table().currentRow(), 1);
    QVERIFY(program.form1().Mounts->hasFocus());
    QVERIFY(!program.form1().Image2->isHidden());
    QCOMPARE(program.table().fixedRowCount(), 1);
    QVERIFY(!program.application.terminated()); // the event loop would run
}

void TestMainWindow::textsAreWindows1252Bytes()
{
    fixtures::TempFolder folder;
    // The byte E9 is é in Windows-1252, while E9 followed by a dot is not valid UTF-8. Decoding
    // the name as UTF-8 on the way to the table would therefore spoil the text expected below.
    makeFolder(folder, "0", {}, {"caf\xE9.pod"});
    Program program(folder);
    QCOMPARE(program.cell(1, 2), QStringLiteral("caf\u00E9.pod"));
    QCOMPARE(program.cell(1, 1), QStringLiteral(" Track caf\u00E9.pod"));
    // Written back as the bytes it was read as.
    doubleClickAt(program, tableRowPoint(1));
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::SaveButton);
    // Toggling the only entry raises the count line from 0 to 1, and each line ends with CR LF.
    QCOMPARE(folder.read("pod.ini"), std::string("1\r\ncaf\xE9.pod\r\n"));
}

void TestMainWindow::missingPodIni_data()
{
    QTest::addColumn<bool>("folderNamedPodIni");
    QTest::newRow("no pod.ini") << false;
    // A directory of that name must be treated like a missing file, not as a read error with its
    // own box.
    QTest::newRow("a folder named pod.ini") << true;
}

void TestMainWindow::missingPodIni()
{
    QFETCH(bool, folderNamedPodIni);
    fixtures::TempFolder folder;
    folder.write("a.pod", fixtures::MakeTrackArchive("Alpine Run"));
    if (folderNamedPodIni)
        folder.write("pod.ini/inside", "x");
    // These start with values that fail the checks below, so an inspector that is never called is
    // noticed.
    bool form2ExistedAtDialog = true;
    QStringList headerAtDialog;
    bool saveButtonAtDialog = false;
    // The box appears while Program is still being constructed. The watcher must therefore exist
    // before it, and the inspector goes through the globals Form1 and Form2, as program cannot be
    // used yet.
    uitest::ModalDialogWatcher early;
    early.setInspector([&](QMessageBox&) {
        form2ExistedAtDialog = Form2 != nullptr;
        headerAtDialog = {decoded(Form1->Mounts->cell(0, 0)), decoded(Form1->Mounts->cell(0, 1)),
                          decoded(Form1->Mounts->cell(0, 2))};
        saveButtonAtDialog = !Form1->Image2->isHidden();
    });
    Program program(folder);

    QCOMPARE(early.seen().size(), std::size_t(1));
    const uitest::SeenDialog& dialog = early.seen().front();
    QCOMPARE(dialog.caption, QStringLiteral("Information"));
    QCOMPARE(dialog.text, QStringLiteral("Pod.ini not found, Put Tamsel2.exe in your Zarn Folder."));
    QCOMPARE(dialog.icon, QMessageBox::Information);
    QCOMPARE(dialog.buttonCount, 1);
    QVERIFY(dialog.okIsDefault && dialog.okIsEscape);
    // Behind it: header row, four empty rows, the save button, both counters 0,
    // and the information window not yet created.
    QVERIFY(!form2ExistedAtDialog);
    QCOMPARE(headerAtDialog, (QStringList{"   Mounted", "  Track Name", "  Pod Name"}));
    QVERIFY(saveButtonAtDialog);
    QCOMPARE(program.table().rowCount(), 5);
    QCOMPARE(decoded(program.form1().Label2->text()), QStringLiteral("0"));
    QCOMPARE(decoded(program.form1().Label6->text()), QStringLiteral("0"));

    QVERIFY(program.application.terminated());
    QCOMPARE(Loaded, 0);
    QVERIFY(!program.form2().isVisible());
    QCOMPARE(program.application.run(), 0); // returns at once
    // The program must not create a pod.ini of its own, nor replace the directory by a file, which
    // the next check covers.
    QCOMPARE(folder.exists("pod.ini"), folderNamedPodIni);
    QVERIFY(!folder.exists("pod.ini") || std::filesystem::is_directory(folder.path() / "pod.ini"));
}

void TestMainWindow::doubleClick_data()
{
    QTest::addColumn<int>("currentBefore");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("toggledRow");

    // Entries: a.pod, b.pod, c.pod mounted; d.pod, e.pod not.
    QTest::newRow("data row 2") << 1 << tableRowPoint(2) << 2;
    QTest::newRow("data row 5, not mounted") << 1 << tableRowPoint(5) << 5;
    QTest::newRow("pod-name column") << 1 << tableRowPoint(3, 2) << 3;
    // The header has no entry behind it, so the double-click leaves the current row where it was
    // and acts on that one, here row 4.
    QTest::newRow("header row toggles the current row") << 4 << tableRowPoint(0) << 4;
    // The rows end with screen row 5. Screen row 8 lies at y 33 + 2 + 8 * 16 + 7 = 170, still
    // inside the table, which reaches down to y 212, but on no row.
    QTest::newRow("below the last row toggles the current row") << 3 << tableRowPoint(8) << 3;
}

void TestMainWindow::doubleClick()
{
    QFETCH(int, currentBefore);
    QFETCH(QPoint, point);
    QFETCH(int, toggledRow);
    fixtures::TempFolder folder;
    makeFolder(folder, "3", {"a.pod", "b.pod", "c.pod"}, {"a.pod", "b.pod", "c.pod", "d.pod", "e.pod"});
    Program program(folder);
    // The current row is set before the click, because a point on no data row toggles whichever
    // row is current.
    program.table().setCurrentRow(currentBefore);
    const QStringList before = program.rows();

    doubleClickAt(program, point);

    QCOMPARE(program.table().currentRow(), toggledRow);
    QStringList expected = before;
    // rows() leaves out the header, so data row n is at index n - 1. The reference edits expected
    // in place.
    QString& row = expected[toggledRow - 1];
    const bool wasMounted = row.startsWith(Yes);
    row.replace(0, 9, wasMounted ? No : Yes);
    QCOMPARE(program.rows(), expected);
    // Three of five entries start mounted. Switching off row 2 gives 2 mounted and 3 available;
    // switching on row 5 gives 4 and 1.
    QCOMPARE(decoded(program.form1().Label2->text()), QString::number(wasMounted ? 2 : 4));
    QCOMPARE(decoded(program.form1().Label6->text()), QString::number(wasMounted ? 3 : 1));
    // The list behind the table must agree with the label, since the two are separate values.
    QCOMPARE(program.form1().mountList().MountedCount, wasMounted ? 2 : 4);
}

void TestMainWindow::doubleClickWithRangeTogglesOneRow()
{
    fixtures::TempFolder folder;
    makeFolder(folder, "0", {}, {"a.pod", "b.pod", "c.pod", "d.pod"});
    Program program(folder);
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tableRowPoint(2));
    // Shift extends the selection from the row clicked before, giving rows 2 to 4.
    QTest::mouseClick(program.window1(), Qt::LeftButton, Qt::ShiftModifier, tableRowPoint(4));
    QCOMPARE(program.table().selectedRows(), std::make_pair(2, 4));
    doubleClickAt(program, tableRowPoint(0)); // on the header: the range stays
    // Of the selected rows only row 2, where the selection began, changes its mark; rows 3 and 4
    // keep theirs.
    QCOMPARE(program.rows(), (QStringList{No + "| Track a.pod|a.pod", Yes + "| Track b.pod|b.pod",
                                          No + "| Track c.pod|c.pod", No + "| Track d.pod|d.pod"}));
    QCOMPARE(decoded(program.form1().Label2->text()), QStringLiteral("1"));
    QCOMPARE(decoded(program.form1().Label6->text()), QStringLiteral("3"));
}

void TestMainWindow::doubleClickOnEmptyList()
{
    fixtures::TempFolder folder;
    makeFolder(folder, "0", {}, {});
    Program program(folder);
    QCOMPARE(program.table().rowCount(), 1);
    // With no entries the header is the table's only row. It is not fixed, so it becomes the
    // current row, 0. A double-click then finds a current row without an entry and must change
    // nothing.
    QCOMPARE(program.table().fixedRowCount(), 0);
    QCOMPARE(program.table().currentRow(), 0);
    doubleClickAt(program, tableRowPoint(0));
    doubleClickAt(program, tableRowPoint(3));
    QCOMPARE(program.table().rowCount(), 1);
    QCOMPARE(program.form1().mountList().Entries.size(), std::size_t(0));
    QCOMPARE(decoded(program.form1().Label2->text()), QStringLiteral("0"));
    QCOMPARE(decoded(program.form1().Label6->text()), QStringLiteral("0"));
    QCOMPARE(program.cell(0, 0), QStringLiteral("   Mounted"));
}

void TestMainWindow::toggleTwiceRestores()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    const QStringList before = program.rows();
    // Row 2 is music.pod. Its "Dont Remove" text is only a warning: the entry toggles like the
    // others.
    doubleClickAt(program, tableRowPoint(2));
    // Without this check, two double-clicks that did nothing would pass as well.
    QVERIFY(program.rows() != before);
    doubleClickAt(program, tableRowPoint(2));
    QCOMPARE(program.rows(), before);
    QCOMPARE(decoded(program.form1().Label2->text()), QStringLiteral("3"));
    QCOMPARE(decoded(program.form1().Label6->text()), QStringLiteral("2"));
}

void TestMainWindow::saveWritesAndEnds()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    doubleClickAt(program, tableRowPoint(1)); // a.pod off
    doubleClickAt(program, tableRowPoint(4)); // b.pod on
    QVERIFY(!program.application.terminated());
    // The count line is worked out from the entries written and not taken from the counter. The
    // counter stands at 3 here, for music.pod, gone.pod and b.pod, while the file gets 2.
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::SaveButton);
    // gone.pod is mounted but has no file, so it is left out.
    QCOMPARE(folder.read("pod.ini"), std::string("2\r\nmusic.pod\r\nb.pod\r\n"));
    QVERIFY(program.application.terminated());
    QCOMPARE(program.application.run(), 0);
}

void TestMainWindow::saveOnReadOnlyPodIni()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    const std::string original = folder.read("pod.ini");
    const std::string podIni = (folder.path() / "pod.ini").string();
    // pod.ini is made read-only only after the load, so it is the save that fails.
    QCOMPARE(::chmod(podIni.c_str(), 0444), 0);
    tamseltest::ActivationCount activations(program.form1());
    // start-up filled this header cell, and each activation fills it again.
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
    // Dismissing the error box is no activation.
    QTest::qWait(20);
    // The short wait lets a late activation arrive; a zero read straight after the box would prove
    // little.
    QCOMPARE(activations.count(), 0);
    QCOMPARE(program.cell(0, 0), QStringLiteral("marker"));

    // The program goes on: once writable, a later save works.
    QCOMPARE(::chmod(podIni.c_str(), 0644), 0);
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::SaveButton);
    // Still one box in total, so the second save raised none.
    QCOMPARE(program.dialogs().size(), std::size_t(1));
    QCOMPARE(folder.read("pod.ini"), std::string("2\r\na.pod\r\nmusic.pod\r\n"));
    QVERIFY(program.application.terminated());
}

void TestMainWindow::closingWithoutSaveWritesNothing()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    const std::string original = folder.read("pod.ini");
    Program program(folder);
    // Leaves an unsaved change, so that an unchanged pod.ini proves closing does not save.
    doubleClickAt(program, tableRowPoint(1));
    program.form1().close(); // the Close item of the taskbar entry
    QVERIFY(program.application.terminated());
    QCOMPARE(program.application.run(), 0);
    QCOMPARE(folder.read("pod.ini"), original);
}

void TestMainWindow::loadErrorShowsBoxAndLoadsAgainOnReturn_data()
{
    QTest::addColumn<std::string>("failingFile");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rowsAfterStop");
    QTest::addColumn<QString>("mountedAfterStop");
    QTest::addColumn<QString>("availableAfterStop");
    // A stop at pod.ini leaves the table as it was created: four data rows of three empty cells
    // each.
    const QStringList emptyRows = {"||", "||", "||", "||"};
    // The probe pass stops at b.pod: the list of the merge stays, with the
    // track names probed before it.
    const QStringList merged = {
        Yes + "| Alpine Run|a.pod",
        Yes + "| Required File, Dont Remove!|music.pod",
        Yes + "|gone.pod|",
        No + "|b.pod|b.pod",
        No + "|bad.pod|bad.pod",
    };
    // Code 32 gets the general text with its number in it, while code 5 has a wording of its own.
    QTest::newRow("pod.ini held by another program")
        << std::string("pod.ini") << 32 << "I/O error 32." << emptyRows << "0" << "0";
    QTest::newRow("pod.ini not readable")
        << std::string("pod.ini") << 5 << "File access denied." << emptyRows << "0" << "0";
    QTest::newRow("probe of an archive") << std::string("b.pod") << 5 << "File access denied." << merged << "3" << "2";
}

void TestMainWindow::loadErrorShowsBoxAndLoadsAgainOnReturn()
{
    QFETCH(std::string, failingFile);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QStringList, rowsAfterStop);
    QFETCH(QString, mountedAfterStop);
    QFETCH(QString, availableAfterStop);
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    // The failing load happens inside this constructor, so its box has already been recorded when
    // the next line runs.
    Program program(folder, openFails(failingFile, code));

    QCOMPARE(program.dialogs().size(), std::size_t(1));
    QCOMPARE(program.dialogs().front().caption, QStringLiteral("Tamsel Manager"));
    QCOMPARE(program.dialogs().front().text, text);
    QCOMPARE(program.dialogs().front().icon, QMessageBox::Critical);
    // The load stopped: the flag stays 0 and the program goes on.
    QCOMPARE(Loaded, 0);
    QCOMPARE(program.rows(), rowsAfterStop);
    QCOMPARE(decoded(program.form1().Label2->text()), mountedAfterStop);
    QCOMPARE(decoded(program.form1().Label6->text()), availableAfterStop);
    QVERIFY(!program.form1().Image2->isHidden());
    QVERIFY(!program.application.terminated());
    // The information window is created in spite of the stopped load; the way back through it is
    // what starts the second load.
    QVERIFY(Form2 != nullptr);

    // The next activation, the return from the information window, loads again,
    // and nothing is appended twice.
    QTimer::singleShot(0, program.window2(), [&] {
        // The return button is hidden until the pointer has been over it, so the move has to come
        // before the click.
        QTest::mouseMove(program.window2(), tamseltest::ReturnButton);
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, tamseltest::ReturnButton);
    });
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::InformationButton);
    // The plan fails a single open, so the second load gets through and adds no box.
    QCOMPARE(program.dialogs().size(), std::size_t(1));
    QCOMPARE(Loaded, 1);
    // Five rows again: the second load replaces the entries that the stopped one left, including
    // those already merged.
    QCOMPARE(program.rows().size(), 5);
    QCOMPARE(program.rows().first(), Yes + "| Alpine Run|a.pod");
    QCOMPARE(decoded(program.form1().Label2->text()), QStringLiteral("3"));
    QCOMPARE(program.table().currentRow(), 1);
}

void TestMainWindow::saveAfterStoppedLoad_data()
{
    QTest::addColumn<std::string>("failingFile");
    // pod.ini never read: nothing of the player's is in the list, so nothing
    // is written. The probe stopped: every mounted entry with a file is kept.
    QTest::addColumn<bool>("podIniKept");
    QTest::newRow("pod.ini not readable") << std::string("pod.ini") << true;
    QTest::newRow("probe of an archive") << std::string("b.pod") << false;
}

void TestMainWindow::saveAfterStoppedLoad()
{
    QFETCH(std::string, failingFile);
    QFETCH(bool, podIniKept);
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    const std::string original = folder.read("pod.ini");
    Program program(folder, openFails(failingFile, 5));
    QCOMPARE(program.dialogs().size(), std::size_t(1));
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::SaveButton);
    // The save itself reports nothing in either case, and the program ends normally.
    QCOMPARE(program.dialogs().size(), std::size_t(1));
    QVERIFY(program.application.terminated());
    // After the stopped probe the marks from pod.ini are complete, so both mounted pods that have
    // a file are written. gone.pod drops out, which makes the count 2 instead of 3.
    QCOMPARE(folder.read("pod.ini"), podIniKept ? original : std::string("2\r\na.pod\r\nmusic.pod\r\n"));
    // The full listing also shows that the save leaves no additional file in the folder.
    QCOMPARE(folder.entries(), (std::vector<std::string>{"a.pod", "b.pod", "bad.pod", "music.pod", "pod.ini"}));
}

void TestMainWindow::activationAfterReturnReloadsNothing()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    doubleClickAt(program, tableRowPoint(4)); // b.pod on; current row 4
    const QStringList rows = program.rows();
    tamseltest::ActivationCount activations(program.form1());

    // Set as the lambda's last step, so a check that ended it early is noticed after the click.
    bool checkedInside = false;
    QTimer::singleShot(0, program.window2(), [&] {
        QVERIFY(!program.form1().isVisible());
        QVERIFY(program.form2().isVisible());
        QVERIFY(program.form2().isModal());
        // Spoil what the activation writes, and change the folder: the return
        // must rewrite the former and must not look at the latter.
        program.table().setCell(0, 1, "spoilt");
        // Start-up leaves the save button shown, so hiding it here reveals whether the activation
        // shows it again.
        program.form1().Image2->hide();
        folder.write("new.pod", fixtures::MakeTrackArchive("New"));
        QTest::mouseMove(program.window2(), tamseltest::ReturnButton);
        QVERIFY(!program.form2().Image2->isHidden());
        QTest::mouseClick(program.window2(), Qt::LeftButton, {}, tamseltest::ReturnButton);
        checkedInside = true;
    });
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::InformationButton);

    QVERIFY(checkedInside);
    QVERIFY(!program.form2().isVisible());
    QVERIFY(program.form1().isVisible());
    QCOMPARE(activations.count(), 1);
    QCOMPARE(program.cell(0, 1), QStringLiteral("  Track Name"));
    QVERIFY(!program.form1().Image2->isHidden());
    // new.pod is absent and b.pod is still marked YES: the return kept the list in memory, unsaved
    // change included.
    QCOMPARE(program.rows(), rows);
    QCOMPARE(program.table().currentRow(), 4);
    QCOMPARE(decoded(program.form1().Label2->text()), QStringLiteral("4"));
    QCOMPARE(decoded(program.form1().Label6->text()), QStringLiteral("1"));
    QCOMPARE(Loaded, 1);
    QVERIFY(!program.application.terminated());
}

void TestMainWindow::scrollBar_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("shown");
    // The table is 180 pixels high, less a 2-pixel edge at top and bottom: 176, or exactly 11 rows
    // of 15 pixels with their 1-pixel lines. That is the header and 10 entries; an eleventh needs
    // 192.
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
    // Inside its edges the table is 365 pixels wide, and column 2 ends at 57 + 1 + 207 + 1 + 98 =
    // 364. It fits until the scroll bar takes its share of the width.
    QCOMPARE(program.table().cellRect(1, 2).width < 98, shown); // column 2 cut short
}

// The mounted counter starts at the count line's number, whatever the rows show, and available is
// the number of rows less that number. With one row, "-3" gives 1 + 3 = 4 and "12" gives 1 - 12 =
// -11.
void TestMainWindow::counters_data()
{
    QTest::addColumn<std::string>("countLine");
    QTest::addColumn<int>("toggles"); // double-clicks on row 1, a.pod
    QTest::addColumn<QString>("mounted");
    QTest::addColumn<QString>("available");

    QTest::newRow("one digit") << std::string("1") << 0 << "1" << "0";
    QTest::newRow("down to zero") << std::string("1") << 1 << "0" << "1";
    // A negative count line reads no names: a.pod comes from the folder, unmounted.
    QTest::newRow("negative") << std::string("-3") << 0 << "-3" << "4";
    QTest::newRow("negative, toggled") << std::string("-3") << 1 << "-2" << "3";
    QTest::newRow("two digits and negative") << std::string("12") << 0 << "12" << "-11";
    // 1 + 2147483647 is one more than an int holds, and the counter must show it wrapped round to
    // -2147483648.
    QTest::newRow("widest") << std::string("-2147483647") << 0 << "-2147483647" << "-2147483648";
    // The toggle mounts a.pod, raising the count to -2147483646. Available is then 1 + 2147483646
    // = 2147483647, which just fits again.
    QTest::newRow("wrapped") << std::string("-2147483647") << 1 << "-2147483646" << "2147483647";
}

void TestMainWindow::counters()
{
    QFETCH(std::string, countLine);
    QFETCH(int, toggles);
    QFETCH(QString, mounted);
    QFETCH(QString, available);
    fixtures::TempFolder folder;
    // a.pod is both named and present, so the table has one row whether or not the count line lets
    // the name be read.
    makeFolder(folder, countLine, {"a.pod"}, {"a.pod"});
    Program program(folder);
    for (int i = 0; i < toggles; ++i)
        doubleClickAt(program, tableRowPoint(1));
    QCOMPARE(decoded(program.form1().Label2->text()), mounted);
    QCOMPARE(decoded(program.form1().Label6->text()), available);
    // The right edge stays at 237 for texts from one character, "0", to the eleven of
    // "-2147483648".
    QCOMPARE(rightEdge(*program.form1().Label2), 237);
    QCOMPARE(rightEdge(*program.form1().Label6), 237);
    QCOMPARE(program.form1().Label2->y(), 13);
    QCOMPARE(program.form1().Label6->y(), 216);
}


// What a screen reader finds in the main window after the load: the counts
// labelled by their captions, the table with the marks and names as shown
// but without their indent, the named buttons, the focus on the current row;
// and a row's default action toggling it as a double-click does.
void TestMainWindow::readerTree()
{
    using ui::AccessibleNode;
    using ui::AccessibleRole;
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    TForm1& form = program.form1();
    ui::Accessibility& tree = *form.accessibility();

    QCOMPARE(tree.name(AccessibleNode::ofForm()), std::string("Zarn Pod Manager"));
    // Each child becomes one string of role number and name, so a single comparison checks order,
    // roles and names together.
    QStringList children;
    for (int i = 0; i < tree.childCount(AccessibleNode::ofForm()); ++i) {
        const AccessibleNode child = tree.child(AccessibleNode::ofForm(), i);
        children << QString::number(static_cast<int>(tree.role(child))) + " " + decoded(tree.name(child));
    }
    const auto entry = [](AccessibleRole role, const char* name) {
        return QString::number(static_cast<int>(role)) + " " + name;
    };
    // Each count directly follows its caption, and the background picture is not among the
    // children.
    const QStringList expected = {
        entry(AccessibleRole::PushButton, "Information"),
        entry(AccessibleRole::StaticText, "POD Files Mounted..."),
        entry(AccessibleRole::StaticText, "3"),
        entry(AccessibleRole::Table, ""),
        entry(AccessibleRole::StaticText, "Total Pods Available..."),
        entry(AccessibleRole::StaticText, "2"),
        entry(AccessibleRole::PushButton, "OK"),
        entry(AccessibleRole::StaticText, "by Orin Vasko"),
    };
    QCOMPARE(children, expected);
    QCOMPARE(tree.labelledBy(AccessibleNode::ofElement(*form.Label2)), AccessibleNode::ofElement(*form.Label1));
    QCOMPARE(tree.labelledBy(AccessibleNode::ofElement(*form.Label6)), AccessibleNode::ofElement(*form.Label7));

    const AccessibleNode table = AccessibleNode::ofElement(*form.Mounts);
    // Unlike rows(), the tree counts the header as a row, so these indexes equal the table's own
    // row numbers.
    QCOMPARE(tree.childCount(table), 6);
    QStringList rows;
    for (int row = 0; row < tree.childCount(table); ++row) {
        const AccessibleNode rowNode = tree.child(table, row);
        QStringList cells;
        for (int column = 0; column < tree.childCount(rowNode); ++column)
            cells << decoded(tree.name(tree.child(rowNode, column)));
        rows << cells.join("|");
    }
    const QStringList expectedRows = {
        "Mounted|Track Name|Pod Name",
        "YES|Alpine Run|a.pod",
        "YES|Required File, Dont Remove!|music.pod",
        "YES|gone.pod|",
        "No|Harbour Loop|b.pod",
        "No|Cant read track name|bad.pod",
    };
    QCOMPARE(rows, expectedRows);
    // The focus is reported on the current row and not on the table as a whole.
    QCOMPARE(tree.focus(), AccessibleNode::ofRow(*form.Mounts, 1));

    // The action is given to the track-name cell, so it is not only the mark's cell that toggles a
    // row.
    QVERIFY(tree.doAction(AccessibleNode::ofCell(*form.Mounts, 4, 1)));
    // Waits for the change, so the toggle may take place after doAction has returned.
    QTRY_COMPARE(program.cell(4, 0), Yes);
    QCOMPARE(program.table().currentRow(), 4);
    QCOMPARE(decoded(tree.name(AccessibleNode::ofElement(*form.Label2))), QStringLiteral("4"));
    QCOMPARE(tree.focus(), AccessibleNode::ofRow(*form.Mounts, 4));
}

// While an error box is up, a reader's action on the window behind it is
// refused, as a click there is: no toggle behind the user's back.
void TestMainWindow::readerBlockedByMessageBox()
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    const std::string podIni = (folder.path() / "pod.ini").string();
    // The read-only file is how the test gets a box: the save further down fails and reports it.
    QCOMPARE(::chmod(podIni.c_str(), 0444), 0);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(program.window1());
    QVERIFY(window);
    // Child 3 is the table, after the information button, the first caption and its count, in the
    // order that readerTree checks.
    QAccessibleInterface* table = window->child(3);
    QCOMPARE(table->role(), QAccessible::Table);
    // Qt's table interface numbers the data rows from 0 without the header, so its row 3 is row 4
    // for program.cell.
    QAccessibleInterface* cell = table->tableInterface()->cellAt(3, 0); // b.pod's mark
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("No"));
    bool tried = false;
    // The inspector runs while the box is up, the only time at which the action has to be refused.
    program.watcher.setInspector([&](QMessageBox&) {
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        tried = true;
    });
    QTest::mouseClick(program.window1(), Qt::LeftButton, {}, tamseltest::SaveButton);
    QCOMPARE(program.dialogs().size(), std::size_t(1));
    // Without this check, the unchanged mark below could simply mean that the action was never
    // tried.
    QVERIFY(tried);
    // A toggle that was merely put off, not refused, would arrive during this wait.
    QTest::qWait(20);
    QCOMPARE(program.cell(4, 0), No);

    // With the box gone, the same action toggles.
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // This shows that the earlier refusal was due to the box, and not to an action that never
    // works on this cell.
    QTRY_COMPARE(program.cell(4, 0), Yes);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("YES"));
}

// The .moc file that follows holds the meta-object code for the class above, which needs it
// because it is defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
