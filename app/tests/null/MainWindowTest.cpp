// The main window on the null backend: the load and what it shows, the
// missing-file stop, the toggle by double-click with the counters, the save,
// a load stopped by an error and the save after it, the activation rules and
// what a screen reader finds. Driven through the window's input as a window
// system reports it.

#include "NullProgram.h"

#include "fixtures/Row.h"
#include "mountlist/testing/SystemHandles.h"
#include "ui/Accessibility.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using fixtures::makeMixedFolder;
using tamseltest::makeFolder;
using tamseltest::No;
using tamseltest::openFails;
using tamseltest::Program;
using tamseltest::Required;
using tamseltest::tableRowPoint;
using tamseltest::Yes;
using Rows = std::vector<std::string>;

// The program loads and saves through the real file layer: once a test's
// program is gone, the process holds no more files open, by the system's
// own count, than before it started.
class MainWindow : public uitest::NullTest {
protected:
    void TearDown() override { EXPECT_EQ(m_held.changed(), "") << "the program left a file open"; }

private:
    const mountlist::testing::SystemHandles m_held;
};

// The data rows of makeMixedFolder's folder once loaded, as the table shows
// them: the rows the load gives (fixtures::mixedFolderRows), each as its
// mark, track name and pod name.
Rows mixedFolderShown()
{
    Rows shown;
    for (const fixtures::Row& row : fixtures::mixedFolderRows())
        shown.push_back((row.mounted ? Yes : No) + "|" + row.trackName + "|" + row.podName);
    return shown;
}

TEST_F(MainWindow, ElementsInTheirPlaces)
{
    fixtures::TempFolder folder;
    makeFolder(folder, "0", {}, {});
    Program program(folder);
    TForm1& form = program.form1();
    EXPECT_EQ(program.window1().size, (ui::Size{394, 318}));
    // Centred on the screen.
    EXPECT_EQ(program.window1().position, (ui::Point{(1024 - 394) / 2, (768 - 318) / 2}));
    EXPECT_EQ(form.caption(), "Zarn Pod Manager");
    // Drawn nowhere: the task bar shows the application title.
    EXPECT_EQ(program.window1().title, "Tamsel Manager");
    EXPECT_EQ(form.Image1->geometry(), (ui::Rect{-8, 0, 419, 321}));
    EXPECT_EQ(form.Image1->scaling(), ui::Picture::Scaling::Stretched);
    EXPECT_EQ(form.Image1->image().size(), (ui::Size{393, 292}));
    EXPECT_EQ(form.Image3->geometry(), (ui::Rect{360, 8, 17, 17}));
    EXPECT_EQ(form.Image3->image().size(), (ui::Size{32, 16}));
    EXPECT_EQ(form.Image3->transparency(), ui::Picture::Transparency::KeyColour);
    EXPECT_EQ(form.Image2->geometry(), (ui::Rect{309, 226, 73, 73}));
    EXPECT_EQ(form.Image2->image().size(), (ui::Size{71, 71}));
    EXPECT_EQ(form.Image2->transparency(), ui::Picture::Transparency::KeyColour);
    EXPECT_EQ(form.Image2->keyColour().value_or(ui::Colour{}), (ui::Colour{255, 255, 255}));
    EXPECT_EQ(form.Mounts->geometry(), (ui::Rect{8, 33, 369, 180}));
    for (ui::Label* label : {form.Label1, form.Label2, form.Label6, form.Label7, form.Label3}) {
        SCOPED_TRACE(label->text());
        EXPECT_EQ(label->colour(), (ui::Colour{0, 255, 255}));
        EXPECT_EQ(label->font().pixelHeight, 19);
        EXPECT_EQ(label->font().weight == ui::FontWeight::Bold, label == form.Label3);
    }
    EXPECT_EQ(form.Mounts->font().pixelHeight, 12);
    EXPECT_EQ(form.Label1->text(), "POD Files Mounted...");
    EXPECT_EQ(form.Label7->text(), "Total Pods Available...");
    EXPECT_EQ(form.Label3->text(), "by Orin Vasko");
    EXPECT_EQ(form.Label1->geometry().topLeft(), (ui::Point{8, 13}));
    EXPECT_EQ(form.Label7->geometry().topLeft(), (ui::Point{8, 216}));
    EXPECT_EQ(form.Label2->y(), 13);
    EXPECT_EQ(form.Label6->y(), 216);
    // The table lies above every picture and label.
    EXPECT_EQ(form.elementAt(tableRowPoint(1)), form.Mounts);
}

TEST_F(MainWindow, StartUpLoadsTheListAndShowsIt)
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);

    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(Loaded, 1);
    EXPECT_TRUE(program.form1().isVisible());
    EXPECT_TRUE(program.window1().visible);
    EXPECT_FALSE(program.form2().isVisible());
    EXPECT_FALSE(program.window2().visible);
    EXPECT_EQ(program.application.mainForm(), &program.form1());
    EXPECT_EQ(program.application.activeForm(), &program.form1());
    ASSERT_EQ(program.table().rowCount(), 7);
    EXPECT_EQ(program.cell(0, 0), "   Mounted");
    EXPECT_EQ(program.cell(0, 1), "  Track Name");
    EXPECT_EQ(program.cell(0, 2), "  Pod Name");
    EXPECT_EQ(program.cell(0, 3), "");
    // pod.ini's five names in its order, a track archive, one in other letter
    // case, a missing file, a required pod and an unreadable archive, then
    // the archive the folder adds, unmounted.
    EXPECT_EQ(program.rows(), mixedFolderShown());
    EXPECT_EQ(program.mounted(), "5");
    EXPECT_EQ(program.available(), "1");
    EXPECT_EQ(program.table().currentRow(), 1);
    EXPECT_EQ(program.table().fixedRowCount(), 1);
    EXPECT_TRUE(program.form1().Mounts->hasFocus());
    EXPECT_TRUE(program.window1().focused);
    EXPECT_FALSE(program.form1().Image2->isHidden());
    EXPECT_FALSE(program.application.terminated()); // the event loop would run
}

// Names and track names are bytes of the system's character set, shown and
// written back as they were read.
TEST_F(MainWindow, NamesKeepTheirBytes)
{
    fixtures::TempFolder folder;
    makeFolder(folder, "0", {}, {"caf\xE9.pod"});
    Program program(folder);
    EXPECT_EQ(program.cell(1, 2), "caf\xE9.pod");
    EXPECT_EQ(program.cell(1, 1), " Track caf\xE9.pod");
    program.doubleClickRow(1);
    program.clickSave();
    EXPECT_EQ(folder.read("pod.ini"), "1\r\ncaf\xE9.pod\r\n");
}

// Without pod.ini (or with a folder of that name) one message comes up, from
// inside the main window's creation, and the program ends writing nothing.
TEST_F(MainWindow, WithoutPodIniOneMessageThenTheEnd)
{
    for (const bool folderNamedPodIni : {false, true}) {
        SCOPED_TRACE(folderNamedPodIni ? "a folder named pod.ini" : "no pod.ini");
        ui::null::dialogs().clear();
        fixtures::TempFolder folder;
        folder.write("a.pod", fixtures::makeTrackArchive("Alpine Run"));
        if (folderNamedPodIni)
            folder.write("pod.ini/inside", "x");
        bool form2ExistedAtDialog = true;
        Rows headerAtDialog;
        bool saveButtonAtDialog = false;
        bool mainWindowShownAtDialog = false;
        ui::null::setDialogHandler([&](const ui::null::Dialog&) {
            form2ExistedAtDialog = Form2 != nullptr;
            headerAtDialog = {Form1->Mounts->cell(0, 0), Form1->Mounts->cell(0, 1), Form1->Mounts->cell(0, 2)};
            saveButtonAtDialog = !Form1->Image2->isHidden();
            mainWindowShownAtDialog = ui::null::window(*Form1).visible;
        });
        Program program(folder);
        ui::null::setDialogHandler({});

        ASSERT_EQ(dialogs().size(), 1u);
        const ui::null::Dialog& dialog = dialogs().front();
        EXPECT_EQ(dialog.kind, ui::MessageDialog::Kind::Information);
        EXPECT_EQ(dialog.caption, "Information");
        EXPECT_EQ(dialog.text, "Pod.ini not found, Put Tamsel2.exe in your Zarn Folder.");
        EXPECT_EQ(dialog.owner, &program.window1());
        // Behind it: the main window shown, header row, four empty rows, the
        // save button, both counters 0, and the information window not yet
        // created.
        EXPECT_TRUE(mainWindowShownAtDialog);
        EXPECT_FALSE(form2ExistedAtDialog);
        EXPECT_EQ(headerAtDialog, (Rows{"   Mounted", "  Track Name", "  Pod Name"}));
        EXPECT_TRUE(saveButtonAtDialog);
        EXPECT_EQ(program.table().rowCount(), 5);
        EXPECT_EQ(program.mounted(), "0");
        EXPECT_EQ(program.available(), "0");

        EXPECT_TRUE(program.application.terminated());
        EXPECT_EQ(Loaded, 0);
        EXPECT_FALSE(program.form2().isVisible());
        EXPECT_EQ(program.application.run(), 0); // returns at once
        EXPECT_EQ(folder.exists("pod.ini"), folderNamedPodIni);
        EXPECT_TRUE(!folder.exists("pod.ini") || std::filesystem::is_directory(folder.path() / "pod.ini"));
        EXPECT_EQ(folder.entries(), (folderNamedPodIni ? Rows{"a.pod", "pod.ini"} : Rows{"a.pod"}));
    }
}

// A double-click toggles the row under the pointer, or the current row
// where there is none; each toggle moves one unit between the counters.
TEST_F(MainWindow, DoubleClickTogglesOneRow)
{
    const struct {
        const char* name;
        int currentBefore;
        ui::Point point;
        int toggledRow;
    } cases[] = {
        {"data row 2", 1, tableRowPoint(2), 2},
        {"data row 5, not mounted", 1, tableRowPoint(5), 5},
        {"pod-name column", 1, tableRowPoint(3, 2), 3},
        {"header row toggles the current row", 4, tableRowPoint(0), 4},
        {"below the last row toggles the current row", 3, tableRowPoint(8), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempFolder folder;
        // Entries: a.pod, b.pod, c.pod mounted; d.pod, e.pod not.
        makeFolder(folder, "3", {"a.pod", "b.pod", "c.pod"}, {"a.pod", "b.pod", "c.pod", "d.pod", "e.pod"});
        Program program(folder);
        program.table().setCurrentRow(c.currentBefore);
        const Rows before = program.rows();

        uitest::doubleClick(program.form1(), c.point);

        EXPECT_EQ(program.table().currentRow(), c.toggledRow);
        Rows expected = before;
        std::string& row = expected[c.toggledRow - 1];
        const bool wasMounted = row.starts_with(Yes);
        row.replace(0, 9, wasMounted ? No : Yes);
        EXPECT_EQ(program.rows(), expected);
        EXPECT_EQ(program.mounted(), std::to_string(wasMounted ? 2 : 4));
        EXPECT_EQ(program.available(), std::to_string(wasMounted ? 3 : 1));
    }
}

// The keys move the current row, which a double-click where there is no row
// toggles.
TEST_F(MainWindow, KeysMoveTheRowThatADoubleClickOffTheRowsToggles)
{
    fixtures::TempFolder folder;
    makeFolder(folder, "0", {}, {"a.pod", "b.pod", "c.pod"});
    Program program(folder);
    uitest::input(program.form1()).keyPress(ui::Key::Down, ui::ShiftState::None);
    uitest::input(program.form1()).keyPress(ui::Key::Down, ui::ShiftState::None);
    EXPECT_EQ(program.table().currentRow(), 3);
    program.doubleClickRow(0);
    EXPECT_EQ(program.rows(), (Rows{No + "| Track a.pod|a.pod", No + "| Track b.pod|b.pod",
                                    Yes + "| Track c.pod|c.pod"}));
    EXPECT_EQ(program.mounted(), "1");
    EXPECT_EQ(program.available(), "2");
}

TEST_F(MainWindow, DoubleClickWithARangeSelectedTogglesOneRow)
{
    fixtures::TempFolder folder;
    makeFolder(folder, "0", {}, {"a.pod", "b.pod", "c.pod", "d.pod"});
    Program program(folder);
    uitest::click(program.form1(), tableRowPoint(2));
    uitest::click(program.form1(), tableRowPoint(4), ui::ShiftState::Shift);
    EXPECT_EQ(program.table().selectedRows(), std::make_pair(2, 4));
    program.doubleClickRow(0); // on the header: the range stays
    EXPECT_EQ(program.rows(), (Rows{No + "| Track a.pod|a.pod", Yes + "| Track b.pod|b.pod",
                                    No + "| Track c.pod|c.pod", No + "| Track d.pod|d.pod"}));
    EXPECT_EQ(program.mounted(), "1");
    EXPECT_EQ(program.available(), "3");
}

TEST_F(MainWindow, DoubleClickOnAnEmptyListTogglesNothing)
{
    fixtures::TempFolder folder;
    makeFolder(folder, "0", {}, {});
    Program program(folder);
    EXPECT_EQ(program.table().rowCount(), 1);
    EXPECT_EQ(program.table().fixedRowCount(), 0);
    EXPECT_EQ(program.table().currentRow(), 0);
    program.doubleClickRow(0);
    program.doubleClickRow(3);
    EXPECT_EQ(program.table().rowCount(), 1);
    EXPECT_EQ(program.mounted(), "0");
    EXPECT_EQ(program.available(), "0");
    EXPECT_EQ(program.cell(0, 0), "   Mounted");
}

TEST_F(MainWindow, ToggledTwiceARowIsAsBefore)
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    const Rows before = program.rows();
    program.doubleClickRow(2);
    EXPECT_NE(program.rows(), before);
    program.doubleClickRow(2);
    EXPECT_EQ(program.rows(), before);
    EXPECT_EQ(program.mounted(), "5");
    EXPECT_EQ(program.available(), "1");
}

// The counters show the count line's value and the rest, wrapping as 32-bit
// signed numbers do, right-aligned at x = 237.
TEST_F(MainWindow, Counters)
{
    const struct {
        const char* name;
        std::string countLine;
        int toggles; // double-clicks on row 1, a.pod
        std::string mounted;
        std::string available;
    } cases[] = {
        {"one digit", "1", 0, "1", "0"},
        {"down to zero", "1", 1, "0", "1"},
        // A negative count line reads no names: a.pod comes from the folder, unmounted.
        {"negative", "-3", 0, "-3", "4"},
        {"negative, toggled", "-3", 1, "-2", "3"},
        {"two digits and negative", "12", 0, "12", "-11"},
        {"widest", "-2147483647", 0, "-2147483647", "-2147483648"},
        {"wrapped", "-2147483647", 1, "-2147483646", "2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempFolder folder;
        makeFolder(folder, c.countLine, {"a.pod"}, {"a.pod"});
        Program program(folder);
        for (int i = 0; i < c.toggles; ++i)
            program.doubleClickRow(1);
        EXPECT_EQ(program.mounted(), c.mounted);
        EXPECT_EQ(program.available(), c.available);
        for (const ui::Label* label : {program.form1().Label2, program.form1().Label6})
            EXPECT_EQ(label->x() + label->width(), 237);
        EXPECT_EQ(program.form1().Label2->y(), 13);
        EXPECT_EQ(program.form1().Label6->y(), 216);
    }
}

TEST_F(MainWindow, SaveWritesTheMountedEntriesWithFilesAndEnds)
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    program.doubleClickRow(1); // a.pod off
    program.doubleClickRow(6); // c.pod on
    EXPECT_FALSE(program.application.terminated());
    program.clickSave();
    // gone.pod is mounted but has no file, so it is left out.
    EXPECT_EQ(folder.read("pod.ini"), "4\r\nB.POD\r\nMUSIC.POD\r\nshort.pod\r\nc.pod\r\n");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(program.application.terminated());
    EXPECT_FALSE(program.form1().isVisible());
    EXPECT_EQ(program.application.run(), 0);
    EXPECT_EQ(folder.entries(), (Rows{"a.pod", "b.pod", "c.pod", "music.pod", "pod.ini", "short.pod"}));
}

// Rows follow pod.ini's names, then the folder's other archives: alpha, beta
// (mounted), gamma (not). Double-clicks toggle rows; OK writes the mounted
// rows in the table's order and ends the program.
TEST_F(MainWindow, DoubleClicksThenOkWriteTheList)
{
    const struct {
        const char* name;
        std::vector<int> doubleClickedRows;
        std::string written;
    } cases[] = {
        {"nothing toggled", {}, "2\r\nalpha.pod\r\nbeta.pod\r\n"},
        {"first row unmounted", {1}, "1\r\nbeta.pod\r\n"},
        {"third row mounted", {3}, "3\r\nalpha.pod\r\nbeta.pod\r\ngamma.pod\r\n"},
        {"second row twice", {2, 2}, "2\r\nalpha.pod\r\nbeta.pod\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempFolder folder;
        makeFolder(folder, "2", {"alpha.pod", "beta.pod"}, {"alpha.pod", "beta.pod", "gamma.pod"});
        Program program(folder);
        for (const int row : c.doubleClickedRows)
            program.doubleClickRow(row);
        program.clickSave();
        EXPECT_TRUE(program.application.terminated());
        EXPECT_EQ(folder.read("pod.ini"), c.written);
    }
}

// A save that fails shows the error box and changes nothing: the program goes
// on, no activation follows the box, and a later save works.
TEST_F(MainWindow, FailedSaveShowsTheErrorAndTheProgramGoesOn)
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    const std::string original = folder.read("pod.ini");
    const std::filesystem::path podIni = folder.path() / "pod.ini";
    namespace fs = std::filesystem;
    fs::permissions(podIni, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    tamseltest::ActivationCount activations(program.form1());
    program.table().setCell(0, 0, "marker"); // an activation would rewrite it

    program.clickSave();

    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs().front().kind, ui::MessageDialog::Kind::Error);
    EXPECT_EQ(dialogs().front().caption, "Tamsel Manager");
    EXPECT_EQ(dialogs().front().text, "File access denied.");
    EXPECT_FALSE(program.application.terminated());
    EXPECT_TRUE(program.form1().isVisible());
    EXPECT_EQ(folder.read("pod.ini"), original);
    ASSERT_TRUE(program.drainEvents());
    EXPECT_EQ(activations.count(), 0);
    EXPECT_EQ(program.cell(0, 0), "marker");

    fs::permissions(podIni, fs::perms::owner_write, fs::perm_options::add);
    program.clickSave();
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(folder.read("pod.ini"), "4\r\na.pod\r\nB.POD\r\nMUSIC.POD\r\nshort.pod\r\n");
    EXPECT_TRUE(program.application.terminated());
}

// The window system's close command (the task bar's Close) ends the program
// without a save.
TEST_F(MainWindow, CloseCommandEndsWithoutWriting)
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    const std::string original = folder.read("pod.ini");
    Program program(folder);
    program.doubleClickRow(1);
    uitest::input(program.form1()).closeRequested();
    EXPECT_TRUE(program.application.terminated());
    EXPECT_EQ(program.application.run(), 0);
    EXPECT_EQ(folder.read("pod.ini"), original);
}

// A load stopped by an error shows it in the error box and leaves the loaded
// flag 0, keeping what the merge built when pod.ini was read; the next
// activation, the return from the information window, loads again, and
// nothing is appended twice.
TEST_F(MainWindow, StoppedLoadShowsTheErrorAndLoadsAgainAtTheNextActivation)
{
    const Rows emptyRows = {"||", "||", "||", "||"};
    // The probe pass stops at b.pod, B.POD's file: the list of the merge
    // stays, with the track names probed before it; the rows from there on
    // show their names, and the required pod its fixed text.
    const Rows merged = {
        Yes + "| Alpine Run|a.pod",
        Yes + "|B.POD|B.POD",
        Yes + "|gone.pod|",
        Yes + "|" + Required + "|MUSIC.POD",
        Yes + "|short.pod|short.pod",
        No + "|c.pod|c.pod",
    };
    const struct {
        const char* name;
        std::string failingFile;
        int code;
        std::string text;
        Rows rowsAfterStop;
        std::string mountedAfterStop;
        std::string availableAfterStop;
    } cases[] = {
        {"pod.ini held by another program", "pod.ini", 32, "I/O error 32.", emptyRows, "0", "0"},
        {"pod.ini not readable", "pod.ini", 5, "File access denied.", emptyRows, "0", "0"},
        {"probe of an archive", "b.pod", 5, "File access denied.", merged, "5", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::null::dialogs().clear();
        fixtures::TempFolder folder;
        makeMixedFolder(folder);
        Program program(folder, openFails(c.failingFile, c.code));

        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs().front().kind, ui::MessageDialog::Kind::Error);
        EXPECT_EQ(dialogs().front().caption, "Tamsel Manager");
        EXPECT_EQ(dialogs().front().text, c.text);
        EXPECT_EQ(Loaded, 0);
        EXPECT_EQ(program.rows(), c.rowsAfterStop);
        EXPECT_EQ(program.mounted(), c.mountedAfterStop);
        EXPECT_EQ(program.available(), c.availableAfterStop);
        EXPECT_FALSE(program.form1().Image2->isHidden());
        EXPECT_FALSE(program.application.terminated());
        EXPECT_NE(Form2, nullptr);

        EXPECT_TRUE(program.whileInformationOpen([&] {
            program.hover2(tamselplaces::ReturnButton);
            program.click2(tamselplaces::ReturnButton);
        }));
        EXPECT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(Loaded, 1);
        EXPECT_EQ(program.rows(), mixedFolderShown());
        EXPECT_EQ(program.mounted(), "5");
        EXPECT_EQ(program.table().currentRow(), 1);
    }
}

// A save after a stopped load: a pod.ini never read holds nothing of the
// player's in the list, so nothing is written; after a stopped probe every
// mounted entry with a file is kept.
TEST_F(MainWindow, SaveAfterAStoppedLoadNeverWipesPodIni)
{
    const struct {
        const char* name;
        std::string failingFile;
        bool podIniKept;
    } cases[] = {
        {"pod.ini not readable", "pod.ini", true},
        {"probe of an archive", "b.pod", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::null::dialogs().clear();
        fixtures::TempFolder folder;
        makeMixedFolder(folder);
        const std::string original = folder.read("pod.ini");
        Program program(folder, openFails(c.failingFile, 5));
        EXPECT_EQ(dialogs().size(), 1u);
        program.clickSave();
        EXPECT_EQ(dialogs().size(), 1u);
        EXPECT_TRUE(program.application.terminated());
        EXPECT_EQ(folder.read("pod.ini"),
            c.podIniKept ? original : "4\r\na.pod\r\nB.POD\r\nMUSIC.POD\r\nshort.pod\r\n");
        EXPECT_EQ(folder.entries(), (Rows{"a.pod", "b.pod", "c.pod", "music.pod", "pod.ini", "short.pod"}));
    }
}

// The return from the information window activates the main window once:
// the header texts and the save button come back, and nothing is loaded
// again, so the toggles made before stay and a new archive is not seen.
TEST_F(MainWindow, ActivationAfterTheReturnLoadsNothing)
{
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    program.doubleClickRow(6); // c.pod on; current row 6
    const Rows rows = program.rows();
    tamseltest::ActivationCount activations(program.form1());

    EXPECT_TRUE(program.whileInformationOpen([&] {
        EXPECT_FALSE(program.form1().isVisible());
        EXPECT_TRUE(program.form2().isVisible());
        EXPECT_TRUE(program.form2().isModal());
        // Spoil what the activation writes, and change the folder: the return
        // must rewrite the former and must not look at the latter.
        program.table().setCell(0, 1, "spoilt");
        program.form1().Image2->hide();
        folder.write("new.pod", fixtures::makeTrackArchive("New"));
        program.hover2(tamselplaces::ReturnButton);
        EXPECT_TRUE(program.returnButtonShown());
        program.click2(tamselplaces::ReturnButton);
    }));

    EXPECT_FALSE(program.form2().isVisible());
    EXPECT_TRUE(program.form1().isVisible());
    EXPECT_EQ(activations.count(), 1);
    EXPECT_EQ(program.cell(0, 1), "  Track Name");
    EXPECT_FALSE(program.form1().Image2->isHidden());
    EXPECT_EQ(program.rows(), rows);
    EXPECT_EQ(program.table().currentRow(), 6);
    EXPECT_EQ(program.mounted(), "6");
    EXPECT_EQ(program.available(), "0");
    EXPECT_EQ(Loaded, 1);
    EXPECT_FALSE(program.application.terminated());
    // What is saved is the list as toggled before.
    program.clickSave();
    EXPECT_EQ(folder.read("pod.ini"), "5\r\na.pod\r\nB.POD\r\nMUSIC.POD\r\nshort.pod\r\nc.pod\r\n");
}

// What a screen reader finds in the main window after the load: the counts
// labelled by their captions, the table with the marks and names as shown
// but without their indent, the named buttons, the focus on the current row;
// and a row's default action toggling it as a double-click does.
TEST_F(MainWindow, ReaderTree)
{
    using ui::AccessibleNode;
    using ui::AccessibleRole;
    fixtures::TempFolder folder;
    makeMixedFolder(folder);
    Program program(folder);
    TForm1& form = program.form1();
    ui::Accessibility& tree = *form.accessibility();

    EXPECT_EQ(tree.name(AccessibleNode::ofForm()), "Zarn Pod Manager");
    Rows children;
    for (int i = 0; i < tree.childCount(AccessibleNode::ofForm()); ++i) {
        const AccessibleNode child = tree.child(AccessibleNode::ofForm(), i);
        children.push_back(std::to_string(static_cast<int>(tree.role(child))) + " " + tree.name(child));
    }
    const auto entry = [](AccessibleRole role, const char* name) {
        return std::to_string(static_cast<int>(role)) + " " + name;
    };
    const Rows expected = {
        entry(AccessibleRole::PushButton, "Information"),
        entry(AccessibleRole::StaticText, "POD Files Mounted..."),
        entry(AccessibleRole::StaticText, "5"),
        entry(AccessibleRole::Table, ""),
        entry(AccessibleRole::StaticText, "Total Pods Available..."),
        entry(AccessibleRole::StaticText, "1"),
        entry(AccessibleRole::PushButton, "OK"),
        entry(AccessibleRole::StaticText, "by Orin Vasko"),
    };
    EXPECT_EQ(children, expected);
    EXPECT_EQ(tree.labelledBy(AccessibleNode::ofElement(*form.Label2)), AccessibleNode::ofElement(*form.Label1));
    EXPECT_EQ(tree.labelledBy(AccessibleNode::ofElement(*form.Label6)), AccessibleNode::ofElement(*form.Label7));

    const AccessibleNode table = AccessibleNode::ofElement(*form.Mounts);
    ASSERT_EQ(tree.childCount(table), 7);
    Rows rows;
    for (int row = 0; row < tree.childCount(table); ++row) {
        const AccessibleNode rowNode = tree.child(table, row);
        std::string cells;
        for (int column = 0; column < tree.childCount(rowNode); ++column)
            cells += (column ? "|" : "") + tree.name(tree.child(rowNode, column));
        rows.push_back(cells);
    }
    const Rows expectedRows = {
        "Mounted|Track Name|Pod Name",
        "YES|Alpine Run|a.pod",
        "YES|Harbour Loop|B.POD",
        "YES|gone.pod|",
        "YES|Required File, Dont Remove!|MUSIC.POD",
        "YES|Cant read track name|short.pod",
        "No|Canyon Pass|c.pod",
    };
    EXPECT_EQ(rows, expectedRows);
    EXPECT_EQ(tree.focus(), AccessibleNode::ofRow(*form.Mounts, 1));

    EXPECT_TRUE(tree.doAction(AccessibleNode::ofCell(*form.Mounts, 6, 1)));
    ASSERT_TRUE(program.drainEvents());
    EXPECT_EQ(program.cell(6, 0), Yes);
    EXPECT_EQ(program.table().currentRow(), 6);
    EXPECT_EQ(tree.name(AccessibleNode::ofElement(*form.Label2)), "6");
    EXPECT_EQ(tree.focus(), AccessibleNode::ofRow(*form.Mounts, 6));
}

} // namespace
