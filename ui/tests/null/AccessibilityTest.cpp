// The tree a reader gets of a form, on the null backend: a window laid out as
// the program's main window is (a caption labelling a count, a table of marks
// and names from a provider, a save button, a button that shows itself only
// under the pointer), asked what a reader asks and driven as a reader drives.

#include "NullTestSupport.h"

#include "ui/Accessibility.h"
#include "ui/AccessibleTable.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"
#include "ui/tests/TestApplication.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

// Lives in namespace ui so that argument-dependent lookup finds it when GoogleTest prints a failed
// comparison; without it the node would come out as raw bytes. The element is shown by its
// address, since it is only told apart here, not described.
inline std::ostream& operator<<(std::ostream& out, const AccessibleNode& node)
{
    return out << "node(" << static_cast<const void*>(node.element) << ", " << node.row << ", " << node.column << ")";
}

// Prints the node through the operator above, so a mismatch in a list of events shows which row
// and column each was about.
inline std::ostream& operator<<(std::ostream& out, const AccessibleEvent& event)
{
    return out << "event(" << static_cast<int>(event.kind) << ", " << event.node << ")";
}

} // namespace ui

namespace {

using ui::AccessibleAction;
using ui::AccessibleEvent;
using ui::AccessibleNode;
using ui::AccessibleRole;
using ui::AccessibleStates;
using ui::Form;
using Kind = ui::AccessibleEvent::Kind;

// One data row of the table. Row 0 of the grid is the header, so the entry at index i is grid row
// i + 1; the conversions below subtract or add that one.
struct Entry {
    bool mounted;
    std::string name;
};

// Every test starts from the same state: the form shown, the grid focused on row 1, two of three
// entries mounted, and both click counters at zero. The elements are held by reference, so the
// form must outlive their use.
class AccessibilityTest : public uitest::NullTest {
protected:
    AccessibilityTest()
    {
        app.setTitle("Zarn Pod Manager");
        caption.setGeometry({8, 13, 180, 24});
        caption.setText("POD Files Mounted...");
        count.setGeometry({227, 13, 10, 24});
        // Ties the count to its caption for a reader; the tree answers the tie from either end.
        count.setAccessibleLabel(&caption);

        grid.setGeometry({8, 33, 369, 180});
        // The third column starts beyond the inner width: never seen.
        grid.setColumnWidths({60, 200, 150});
        // The tests that click reckon 19 pixels from one row to the next, one more than this
        // height. Change it and their points must change too.
        grid.setRowHeight(18);
        // The first two columns take 60 + 200 = 260 pixels, past this inner width of 240, so the
        // second is cut off but still shown and the third is not.
        grid.setInnerSize({240, 176});
        // Counts its calls, so that a test can tell when cell text is really fetched. The texts
        // carry leading blanks, and the names expected of the tree have none.
        grid.setCellProvider([this](int row, int column) {
            ++provided;
            if (row == 0)
                return std::string(column == 0 ? "  Mounted" : column == 1 ? "  Track Name" : "  Pod Name");
            // Throws std::out_of_range for a row without an entry, so the grid's row count may not
            // exceed entries.size() + 1 when a cell is read.
            const Entry& entry = entries.at(static_cast<std::size_t>(row - 1));
            if (column == 0)
                return std::string(entry.mounted ? "    X" : "");
            return "  " + entry.name;
        });
        // Flips the entry of the current row, which must be a data row: row 0 would give index -1.
        // The order of the two calls that follow is visible to a reader, and a test checks it.
        grid.doubleClicked().add([this](ui::StringGrid& sender) {
            Entry& entry = entries.at(static_cast<std::size_t>(sender.currentRow() - 1));
            entry.mounted = !entry.mounted;
            updateCount();
            // Tells the tree that the row's texts changed: a NameChanged for the row and one for
            // each shown cell.
            sender.refreshRow(sender.currentRow());
        });
        // Only names what a double-click does; the work stays in the handler above. The header row
        // still answers None.
        grid.setAccessibleRowAction(AccessibleAction::Toggle);
        setEntries({{true, "alpha.pod"}, {false, "beta.pod"}, {true, "gamma.pod"}});

        save.setGeometry({309, 226, 73, 73});
        save.clicked().add([this](ui::Picture&, ui::Point) { ++saves; });
        save.setAccessibleRole(AccessibleRole::PushButton);
        save.setAccessibleName("OK");

        // Overlaps the save button at x 309 to 350 and y 280 to 299. A hit in the shared part,
        // such as {320, 290}, is expected to give this one, which is added later.
        ret.setGeometry({300, 280, 50, 30});
        ret.clicked().add([this](ui::Picture&, ui::Point) { ++returns; });
        ret.setAccessibleRole(AccessibleRole::PushButton);
        ret.setAccessibleName("Return");
        // Keeps the hidden button in the tree as though it were shown, for as long as the form is.
        // A reader has no pointer to hover with, so it could not reach the button otherwise.
        ret.setAvailability(ui::Element::Availability::WhileFormShown);
        ret.hide();

        // Not named: decoration, left out.
        ui::Picture& decoration = form.add<ui::Picture>();
        decoration.setGeometry({0, 0, 5, 5});

        form.setCaption("Zarn Pod Manager");
        form.show();
        grid.setFocus();
    }

    // Replaces the entries and brings the grid and the count into line: three entries give four
    // rows with the header. Needs at least one entry, as row 1 is made current.
    void setEntries(std::vector<Entry> list)
    {
        entries = std::move(list);
        grid.setRowCount(static_cast<int>(entries.size()) + 1);
        grid.setCurrentRow(1);
        updateCount();
    }

    void updateCount()
    {
        count.setText(std::to_string(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.mounted; })));
    }

    // The list the window records into, not a copy: clearing it before an action leaves only what
    // that action raises.
    std::vector<AccessibleEvent>& events() { return ui::null::window(form).accessibleEvents; }
    ui::Accessibility& tree() { return *form.accessibility(); }
    // Rows are numbered as the grid numbers them, the header being 0.
    AccessibleNode row(int r) const { return AccessibleNode::ofRow(grid, r); }
    AccessibleNode cell(int r, int c) const { return AccessibleNode::ofCell(grid, r, c); }
    AccessibleNode of(const ui::Element& element) const { return AccessibleNode::ofElement(element); }

    // Members are initialised in the order declared: the application makes the form, and the form
    // makes the elements. Moving one above what it is made from would use an object not yet
    // constructed.
    ui::Application app = uitest::applicationReusingToolkit();
    Form& form = app.createForm<Form>(ui::Size{394, 318});
    ui::Label& caption = form.add<ui::Label>();
    ui::Label& count = form.add<ui::Label>();
    ui::StringGrid& grid = form.add<ui::StringGrid>();
    ui::Picture& save = form.add<ui::Picture>();
    ui::Picture& ret = form.add<ui::Picture>();
    std::vector<Entry> entries;
    int provided = 0;
    int saves = 0;
    int returns = 0;
};

TEST_F(AccessibilityTest, TheFormsChildrenInReadingOrderWithTheirRolesAndNames)
{
    ui::Accessibility& a = tree();
    const AccessibleNode window = AccessibleNode::ofForm();
    EXPECT_EQ(a.role(window), AccessibleRole::Window);
    EXPECT_EQ(a.name(window), "Zarn Pod Manager");

    const struct {
        const ui::Element* element;
        AccessibleRole role;
        std::string name;
    } expected[] = {
        {&caption, AccessibleRole::StaticText, "POD Files Mounted..."},
        {&count, AccessibleRole::StaticText, "2"},
        {&grid, AccessibleRole::Table, ""},
        {&save, AccessibleRole::PushButton, "OK"},
        {&ret, AccessibleRole::PushButton, "Return"},
    };
    // An assertion that ends the test, because the loop indexes expected by the tree's own count.
    // Five children also proves that the unnamed decoration is left out.
    ASSERT_EQ(a.childCount(window), static_cast<int>(std::size(expected)));
    for (int i = 0; i < a.childCount(window); ++i) {
        SCOPED_TRACE(i);
        const AccessibleNode child = a.child(window, i);
        EXPECT_EQ(child.element, expected[i].element);
        EXPECT_EQ(a.role(child), expected[i].role);
        EXPECT_EQ(a.name(child), expected[i].name);
        EXPECT_EQ(a.parent(child), window);
        EXPECT_EQ(a.indexInParent(child), i);
    }

    // The caption labels the count, both ways; a label labels nothing else.
    EXPECT_EQ(a.labelledBy(of(count)), of(caption));
    // The same tie asked from the caption's end.
    EXPECT_EQ(a.labelFor(of(caption)), of(count));
    EXPECT_EQ(a.labelledBy(of(caption)), std::nullopt);
}

// This form is given no caption, so the name can only come from the title the fixture set.
TEST_F(AccessibilityTest, AFormWithoutCaptionIsNamedByTheApplicationTitle)
{
    Form& other = app.createForm<Form>(ui::Size{100, 100});
    EXPECT_EQ(other.accessibility()->name(AccessibleNode::ofForm()), "Zarn Pod Manager");
}

// A row's name joins the names of its shown cells with a comma and leaves out the empty ones: the
// unmounted beta row is "beta.pod", not ", beta.pod".
TEST_F(AccessibilityTest, TheTableHasAHeaderRowAndARowPerEntryOfTheShownColumns)
{
    ui::Accessibility& a = tree();
    ASSERT_EQ(a.childCount(of(grid)), 4);
    const struct {
        int row;
        AccessibleRole cellRole;
        std::vector<std::string> cells;
        std::string rowName;
    } rows[] = {
        {0, AccessibleRole::ColumnHeader, {"Mounted", "Track Name"}, "Mounted, Track Name"},
        {1, AccessibleRole::Cell, {"X", "alpha.pod"}, "X, alpha.pod"},
        {2, AccessibleRole::Cell, {"", "beta.pod"}, "beta.pod"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const AccessibleNode node = a.child(of(grid), r.row);
        EXPECT_EQ(node, row(r.row));
        EXPECT_EQ(a.role(node), AccessibleRole::Row);
        EXPECT_EQ(a.name(node), r.rowName);
        EXPECT_EQ(a.parent(node), of(grid));
        EXPECT_EQ(a.indexInParent(node), r.row);
        // Two cells, though the grid has three columns, since the third lies beyond the inner
        // width.
        ASSERT_EQ(a.childCount(node), static_cast<int>(r.cells.size()));
        for (int c = 0; c < a.childCount(node); ++c) {
            const AccessibleNode cellNode = a.child(node, c);
            EXPECT_EQ(a.role(cellNode), r.cellRole);
            EXPECT_EQ(a.name(cellNode), r.cells[static_cast<std::size_t>(c)]);
            EXPECT_EQ(a.parent(cellNode), node);
            EXPECT_EQ(a.childCount(cellNode), 0);
        }
    }
    // Beyond the rows or the shown columns: gone from the tree.
    EXPECT_TRUE(a.isValid(cell(3, 1)));
    EXPECT_FALSE(a.isValid(row(4)));
    EXPECT_FALSE(a.isValid(cell(1, 2)));
    // Down to one entry, the grid has rows 0 and 1, so a node for row 2 no longer stands for
    // anything.
    setEntries({{false, "only.pod"}});
    EXPECT_FALSE(a.isValid(row(2)));
    EXPECT_EQ(a.childCount(of(grid)), 2);
}

TEST_F(AccessibilityTest, RowsCostNothingUntilRead)
{
    std::vector<Entry> many(100000, Entry{false, "track.pod"});
    many.back() = {true, "last.pod"};
    setEntries(std::move(many));
    ui::Accessibility& a = tree();
    // Reset after the entries are set, so that only calls made by the tree's answers count.
    provided = 0;
    // With 100000 entries the last child is grid row 100000, which shows the entry at index 99999.
    const AccessibleNode last = a.child(of(grid), a.childCount(of(grid)) - 1);
    EXPECT_EQ(a.childCount(of(grid)), 100001);
    EXPECT_EQ(a.childCount(last), 2);
    EXPECT_EQ(provided, 0);
    // The first question that needs text, and it fetches that one cell alone.
    EXPECT_EQ(a.name(a.child(last, 1)), "last.pod");
    EXPECT_EQ(provided, 1);
}

TEST_F(AccessibilityTest, States)
{
    using S = AccessibleStates;
    grid.setRowCount(40); // more rows than fit: the last ones are scrolled out
    // Keeps the entries in step with the 40 rows, header included; otherwise reading a row past
    // the third entry would throw in the provider.
    entries.resize(39, Entry{false, "more.pod"});
    ui::Accessibility& a = tree();
    const struct {
        const char* what;
        AccessibleNode node;
        S present;
        S absent;
    } cases[] = {
        {"the focused table", of(grid), S::Focusable | S::Focused, S::Invisible},
        {"the current row", row(1), S::Focusable | S::Focused | S::Selectable | S::Selected, S::Offscreen},
        {"its first cell", cell(1, 0), S::Focused | S::Selected | S::ReadOnly, S::None},
        {"its second cell", cell(1, 1), S::Selected, S::Focused},
        {"another row", row(2), S::Focusable | S::Selectable, S::Selected | S::Focused},
        {"a row scrolled out", row(39), S::Offscreen | S::Selectable, S::Selected},
        {"the header row", row(0), S::None, S::Selectable | S::Focusable},
        {"a label", of(count), S::ReadOnly, S::Invisible},
        {"a shown button", of(save), S::None, S::Invisible},
        {"a hidden button the window always offers", of(ret), S::None, S::Invisible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const S states = a.states(c.node);
        // Asks for every bit of present, not just one of them. With None it holds trivially, so
        // such a case tests only what must be absent.
        EXPECT_EQ(static_cast<unsigned>(states) & static_cast<unsigned>(c.present), static_cast<unsigned>(c.present));
        EXPECT_FALSE(has(states, c.absent));
    }
    // The table and its current row both report Focused, but the focus itself is answered as the
    // row, the finer of the two.
    EXPECT_EQ(a.focus(), row(1));

    // Unlike the return button, this one is offered only while it shows, so hiding it takes away
    // both its visibility and its action.
    save.hide();
    EXPECT_TRUE(has(a.states(of(save)), S::Invisible));
    EXPECT_EQ(a.action(of(save)), AccessibleAction::None);
    form.hide();
    EXPECT_TRUE(has(a.states(AccessibleNode::ofForm()), S::Invisible));
    // The return button's standing offer ends with the form's being shown.
    EXPECT_TRUE(has(a.states(of(ret)), S::Invisible));
    EXPECT_EQ(a.focus(), std::nullopt);
}

// A row and a cell in it lead to the same action. The first pass mounts the entry (count 3, cell
// "X"), the second unmounts it again (count 2, cell empty), which is why the expectations hang on
// wasMounted.
TEST_F(AccessibilityTest, ARowsDefaultActionIsTheDoubleClickThroughTheEventLoop)
{
    ui::Accessibility& a = tree();
    for (const AccessibleNode& node : {row(2), cell(2, 1)}) {
        SCOPED_TRACE(node.column);
        EXPECT_EQ(a.action(node), AccessibleAction::Toggle);
        EXPECT_EQ(a.action(row(0)), AccessibleAction::None);
        events().clear();
        const bool wasMounted = entries[1].mounted;
        ASSERT_TRUE(a.doAction(node));
        // Posted: the reader has its answer first.
        EXPECT_EQ(entries[1].mounted, wasMounted);
        app.run();
        EXPECT_NE(entries[1].mounted, wasMounted);
        EXPECT_EQ(grid.currentRow(), 2);
        EXPECT_EQ(a.name(cell(2, 0)), wasMounted ? "" : "X");
        EXPECT_EQ(a.name(of(count)), wasMounted ? "2" : "3");
        const std::vector<AccessibleEvent> expected = {
            {Kind::Selection, row(2)},   {Kind::Focus, row(2)},         {Kind::NameChanged, row(2)},
            {Kind::NameChanged, cell(2, 0)}, {Kind::NameChanged, cell(2, 1)}, {Kind::NameChanged, of(count)},
        };
        // The count's event comes first: the handler writes the count before
        // it tells of the row.
        std::vector<AccessibleEvent> got = events();
        // Checked first, since the lines below index got and take a range from it.
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_EQ(got[0], expected[0]);
        EXPECT_EQ(got[1], expected[1]);
        // The expected list is grouped by node, not by time: its last event, the count's, arrives
        // third, and its events 2 to 4 arrive after it.
        EXPECT_EQ(got[2], expected[5]);
        EXPECT_EQ(std::vector<AccessibleEvent>(got.begin() + 3, got.end()),
                  std::vector<AccessibleEvent>(expected.begin() + 2, expected.begin() + 5));
        // Puts the current row back, so that the second pass also has a move to row 2 to report.
        grid.setCurrentRow(1);
    }
}

TEST_F(AccessibilityTest, AButtonsDefaultActionIsItsClick)
{
    ui::Accessibility& a = tree();
    const struct {
        const char* what;
        ui::Picture* button;
        int* clicks;
    } cases[] = {{"shown", &save, &saves}, {"hidden, offered while the window is open", &ret, &returns}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(a.action(of(*c.button)), AccessibleAction::Press);
        ASSERT_TRUE(a.doAction(of(*c.button)));
        // Still zero: the press is only posted, and the handler runs in the loop below.
        EXPECT_EQ(*c.clicks, 0);
        app.run();
        EXPECT_EQ(*c.clicks, 1);
    }
    // Labels and the form have no action, so the request is refused at once and nothing is posted.
    EXPECT_FALSE(a.doAction(of(caption)));
    EXPECT_FALSE(a.doAction(AccessibleNode::ofForm()));
}

TEST_F(AccessibilityTest, AFailingActionShowsTheErrorBoxAndTheProgramGoesOn)
{
    // Joins the fixture's own click handler. The exception is thrown inside the event loop, not
    // inside doAction, so the reader's request still succeeds.
    save.clicked().add([](ui::Picture&, ui::Point) { throw std::runtime_error("Disk full"); });
    ASSERT_TRUE(tree().doAction(of(save)));
    app.run();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].kind, ui::MessageDialog::Kind::Error);
    EXPECT_EQ(dialogs()[0].text, "Disk full.");
}

TEST_F(AccessibilityTest, AnActionPostedForWhatIsGoneDoesNothing)
{
    // Accepted while row 3 exists; the entries shrink before the loop runs the action, which must
    // then neither toggle the remaining entry nor move the current row.
    ASSERT_TRUE(tree().doAction(row(3)));
    setEntries({{false, "only.pod"}});
    app.run();
    EXPECT_FALSE(entries[0].mounted);
    EXPECT_EQ(grid.currentRow(), 1);
}

TEST_F(AccessibilityTest, MovingTheCurrentRowIsSelectionAndFocus)
{
    ui::Accessibility& a = tree();
    events().clear();
    // By click, by key, by the reader.
    uitest::click(form, {8 + 2 + 70, 33 + 2 + 3 * 19 + 5});
    // The click is at x 80, past the first column's 60 pixels, and at y 97: the grid's inside
    // starts at 35, row 3 at 35 + 57 = 92.
    EXPECT_EQ(grid.currentRow(), 3);
    uitest::input(form).keyPress(ui::Key::Up, ui::ShiftState::None);
    EXPECT_TRUE(a.selectRow(row(1)));
    // The header can't be selected, and the refusal adds no event to the list below.
    EXPECT_FALSE(a.selectRow(row(0)));
    const std::vector<AccessibleEvent> expected = {
        {Kind::Selection, row(3)}, {Kind::Focus, row(3)}, {Kind::Selection, row(2)},
        {Kind::Focus, row(2)},     {Kind::Selection, row(1)}, {Kind::Focus, row(1)},
    };
    EXPECT_EQ(events(), expected);
}

// Points are in form coordinates. The form is 394 wide, so x 400 lies outside it and gives no
// node, while an empty spot inside gives the form itself.
TEST_F(AccessibilityTest, HitTest)
{
    ui::Accessibility& a = tree();
    const struct {
        ui::Point point;
        std::optional<AccessibleNode> node;
    } cases[] = {
        {{10, 15}, of(caption)},
        {{8 + 2 + 70, 33 + 2 + 1 * 19 + 5}, cell(1, 1)},
        {{8 + 2 + 5, 33 + 2 + 5}, cell(0, 0)},
        {{320, 250}, of(save)},
        {{320, 290}, of(ret)}, // hidden, but offered
        {{200, 310}, AccessibleNode::ofForm()},
        {{400, 10}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point);
        EXPECT_EQ(a.nodeAt(c.point), c.node);
    }
}

TEST_F(AccessibilityTest, LabelsAndShowingRaiseEvents)
{
    // Called for the tree alone, its result dropped: it is asked for before the changes whose
    // events are compared.
    tree();
    events().clear();
    caption.setText("Other");
    save.hide();
    ret.show(); // the hover shows it: nothing new to a reader
    save.show();
    const std::vector<AccessibleEvent> expected = {
        {Kind::NameChanged, of(caption)}, {Kind::Hidden, of(save)}, {Kind::Shown, of(save)}};
    EXPECT_EQ(events(), expected);
}

TEST_F(AccessibilityTest, ALabelTheProgramNamesIsHeardByThatName)
{
    // The name given wins over the label's text, which stays "POD Files Mounted...".
    caption.setAccessibleName("Mounted");
    EXPECT_EQ(tree().name(of(caption)), "Mounted");
}

// A refresh of every row tells a reader of those in view, however many
// there are.
TEST_F(AccessibilityTest, ARefreshTellsOfTheRowsInView)
{
    setEntries(std::vector<Entry>(39, Entry{false, "more.pod"}));
    ui::Accessibility& a = tree();
    events().clear();
    grid.refresh();
    std::vector<AccessibleEvent> expected;
    // The rows in view are taken from the tree's own states, so no row count is fixed here. The
    // header is among them, and each row comes before its cells.
    for (int r = 0; r < a.childCount(of(grid)); ++r) {
        if (has(a.states(row(r)), AccessibleStates::Offscreen))
            continue;
        expected.push_back({Kind::NameChanged, row(r)});
        for (int c = 0; c < a.columnCount(of(grid)); ++c)
            expected.push_back({Kind::NameChanged, cell(r, c)});
    }
    EXPECT_EQ(events(), expected);
    // Proves that some row was out of view; without it the test would pass even if every row were
    // told of.
    EXPECT_TRUE(has(a.states(row(39)), AccessibleStates::Offscreen));
}

// What a reader's table interface is given, the header row's offset worked
// out once here: the data rows count from 0 after it, and the header row's
// cells head the columns.
TEST_F(AccessibilityTest, TheTablesDataRowsCountAfterItsHeaderRow)
{
    ui::Accessibility& a = tree();
    EXPECT_EQ(a.dataRowCount(of(grid)), 3);
    EXPECT_EQ(a.columnCount(of(grid)), 2);
    EXPECT_EQ(a.dataRow(of(grid), 0), row(1));
    EXPECT_EQ(a.dataCell(of(grid), 2, 1), cell(3, 1));
    // Three data rows are numbered 0 to 2, so 3 is the first past the end.
    EXPECT_EQ(a.dataRow(of(grid), 3), std::nullopt);
    EXPECT_EQ(a.dataRow(of(grid), -1), std::nullopt);
    EXPECT_EQ(a.dataCell(of(grid), 0, 2), std::nullopt);
    EXPECT_EQ(a.dataRowIndex(cell(2, 1)), 1);
    // The header is no data row; -1 says so.
    EXPECT_EQ(a.dataRowIndex(row(0)), -1);
    EXPECT_EQ(a.columnHeader(of(grid), 1), cell(0, 1));
    EXPECT_EQ(a.columnHeader(of(grid), 2), std::nullopt);
    // Numbered from the first data row, while selectedRow gives a node numbered with the header: 0
    // here and row 1 below are the same row.
    EXPECT_EQ(a.selectedDataRows(of(grid)), (std::vector<int>{0}));
    EXPECT_EQ(a.selectedRow(of(grid)), row(1));
    EXPECT_EQ(a.selectedRow(of(count)), std::nullopt);

    // A Shift-click highlights a range and keeps the current row; a click
    // moves it.
    uitest::click(form, {8 + 2 + 70, 33 + 2 + 3 * 19 + 5}, ui::ShiftState::Shift);
    // The range runs from current row 1 to clicked row 3, which are data rows 0 to 2.
    EXPECT_EQ(a.selectedDataRows(of(grid)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a.selectedRow(of(grid)), row(1));
    uitest::click(form, {8 + 2 + 70, 33 + 2 + 2 * 19 + 5});
    EXPECT_EQ(a.selectedDataRows(of(grid)), (std::vector<int>{1}));
    EXPECT_EQ(a.selectedRow(of(grid)), row(2));
}

// An element the tree has never heard of: a list that says it is a table of
// one header row and two entries. The tree walks it, reads it, follows it
// and acts on it through the element's own answers alone.
class Checklist : public ui::Element, public ui::AccessibleTable {
public:
    explicit Checklist(Form& form) : Element(form) {}

    ui::AccessibleRole accessibleRole() const override { return ui::AccessibleRole::Table; }
    // The answer by which the tree learns that this element has rows and cells to ask about.
    ui::AccessibleTable* accessibleTable() override { return this; }
    int accessibleRowCount() const override { return 3; }
    int accessibleHeaderRowCount() const override { return 1; }
    int accessibleColumnCount() const override { return 1; }
    std::string accessibleCellName(int row, int) const override { return row == 0 ? "Item" : "item " + std::to_string(row); }
    // Relative to the element, not the form: row 2 is at y 20 here and at 260 in the form once the
    // list's top of 240 is added.
    ui::Rect accessibleBounds(int row, int) const override { return {0, row * 10, width(), 10}; }
    bool accessibleCellShown(int, int) const override { return true; }
    bool accessibleRowSelected(int row) const override { return row == current; }
    // Must agree with accessibleRowSelected, as both describe the same selection.
    std::vector<int> accessibleSelectedRows() const override { return {current}; }
    int accessibleCurrentRow() const override { return current; }
    ui::AccessibleNode accessibleNodeAt(ui::Point position) const override
    {
        // The position is relative to the element too: form point {20, 255} arrives as {10, 15},
        // and 15 / 10 is row 1. Nothing is clamped, so a point below the third row would give a
        // row that doesn't exist.
        return ui::AccessibleNode::ofCell(*this, position.y / 10, 0);
    }
    // Doesn't call moved, so a selection made this way raises no event by itself.
    void selectAccessibleRow(int row) override { current = row; }
    ui::AccessibleAction accessibleRowAction() const override { return ui::AccessibleAction::Press; }
    void doAccessibleRowAction(int row) override { pressed.push_back(row); }
    // Keeps the callback for the current row and drops the one for changed cells, as the texts
    // here never change. The function returned ends the observing; it captures this, so it may not
    // be called after the element is gone.
    std::function<void()> observeRows(std::function<void(int)> currentRowChanged,
                                      std::function<void(int, int)>) override
    {
        moved = currentRowChanged;
        return [this] { moved = nullptr; };
    }

    // Starts at the first data row, row 0 being the header.
    int current = 1;
    std::vector<int> pressed;
    std::function<void(int)> moved;

protected:
    void paint(ui::Painter&) const override {}
};

TEST_F(AccessibilityTest, AnElementOfAnyKindIsReadThroughItsOwnAnswers)
{
    auto& list = form.add<Checklist>();
    // Below the grid, which ends at y 213, and left of both buttons, so that the hit test can only
    // meet the list.
    list.setGeometry({10, 240, 100, 30});
    ui::Accessibility& a = tree();
    const AccessibleNode node = of(list);
    ASSERT_TRUE(a.isValid(node));
    EXPECT_EQ(a.role(node), AccessibleRole::Table);
    ASSERT_EQ(a.childCount(node), 3);
    EXPECT_EQ(a.role(a.child(node, 0)), AccessibleRole::Row);
    EXPECT_EQ(a.role(a.child(a.child(node, 0), 0)), AccessibleRole::ColumnHeader);
    EXPECT_EQ(a.name(a.child(node, 2)), "item 2");
    EXPECT_EQ(a.bounds(AccessibleNode::ofRow(list, 2)), (ui::Rect{10, 260, 100, 10}));
    EXPECT_EQ(a.nodeAt({20, 255}), AccessibleNode::ofCell(list, 1, 0));
    EXPECT_TRUE(has(a.states(AccessibleNode::ofRow(list, 1)), AccessibleStates::Selected));
    EXPECT_EQ(a.dataRowCount(node), 2);
    EXPECT_EQ(a.selectedRow(node), AccessibleNode::ofRow(list, 1));

    EXPECT_TRUE(a.selectRow(AccessibleNode::ofRow(list, 2)));
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(a.action(AccessibleNode::ofCell(list, 2, 0)), AccessibleAction::Press);
    EXPECT_EQ(a.action(AccessibleNode::ofRow(list, 0)), AccessibleAction::None);
    ASSERT_TRUE(a.doAction(AccessibleNode::ofCell(list, 2, 0)));
    app.run();
    // The action was asked of a cell, and the element is given that cell's row.
    EXPECT_EQ(list.pressed, (std::vector<int>{2}));

    events().clear();
    // Set only if the tree has begun observing; calling an empty std::function would throw.
    ASSERT_TRUE(list.moved);
    list.moved(1);
    // Selection alone, without Focus, because the keyboard focus is still on the grid. The row
    // comes from the callback's argument, not from current, which is still 2.
    const std::vector<AccessibleEvent> expected = {{Kind::Selection, AccessibleNode::ofRow(list, 1)}};
    EXPECT_EQ(events(), expected);
}

} // namespace
