/*
 * Drives the grid with synthetic mouse, key and wheel events and checks the rows and rectangles it
 * reports, the signals and handlers it fires and the pixels it paints. The expected numbers come
 * from the layout set up by Scene: a 2-pixel border, rows 16 pixels apart and room for 11 rows,
 * the fixed header and 10 data rows. Row numbers count the header as row 0; with one row in all,
 * nothing is fixed and row 0 is current. Input tests show the form, while hit testing and cell
 * texts work without it.
 */
#include "QtTestSupport.h"

#include "ui/Form.h"
#include "ui/StringGrid.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

using Grid = ui::StringGrid;
using GridWidget = ui::qt::StringGridWidget;
using uitest::decoded;

// The main window's table layout.
const std::vector<int> ColumnWidths = {57, 207, 98, 64};
// The inner width is 369 - 2 * 2 = 365, which columns 0 to 2 with their lines use up exactly: 58 +
// 208 + 99 = 365. The inner height, 180 - 4 = 176, holds 11 rows of 16.
constexpr int BorderWidth = 2;
constexpr int LineWidth = 1;
// A row's 15 pixels plus the 1-pixel line below it.
constexpr int RowPitch = 16;

const QColor Silver(192, 192, 192);
const QColor Teal(0, 128, 128);
const QColor Grey(128, 128, 128);
const QColor Black(0, 0, 0);

// Widget coordinates of a point inside a row on screen, 5 pixels into column 1.
QPoint rowPoint(int screenRow, int column = 1)
{
    // For column 1 this comes to 2 + 5 + 57 + 1 = 65. The row is counted from the top of the
    // screen, header first, so once the grid is scrolled it differs from the grid's own row
    // number.
    int left = BorderWidth + 5;
    for (int c = 0; c < column; ++c)
        left += ColumnWidths[static_cast<std::size_t>(c)] + LineWidth;
    // 7 is the middle of a 15-pixel row, clear of the lines: screen row 3 gives y = 2 + 48 + 7 =
    // 57.
    return {left, BorderWidth + screenRow * RowPitch + 7};
}

ui::Point at(QPoint point)
{
    return ui::qt::fromQt(point);
}

// The table as the main window has it: 8, 33, 369 x 180, with its layout, on a
// form that is shown unless asked otherwise.
struct Scene {
    enum class Show { Yes, No };
    explicit Scene(int rowCount = 5, Show show = Show::Yes)
        : form(ui::Size{394, 318})
        , window(ui::qt::widget(form))
    {
        grid = &form.add<Grid>();
        grid->setGeometry({8, 33, 369, 180});
        grid->setColumnWidths(ColumnWidths);
        grid->setRowHeight(15);
        grid->setInnerSize({365, 176});
        grid->setRowCount(rowCount);
        grid->setCellProvider([](int row, int column) {
            return row == 0 ? "head " + std::to_string(column)
                            : "r" + std::to_string(row) + "c" + std::to_string(column);
        });
        widget = &ui::qt::widget(*grid);
        // Showing comes last, when layout and rows are set. The wait is needed because checks of
        // visibility and focus, and the input that follows, rely on a window that is on screen.
        if (show == Show::Yes) {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
    }
    QScrollBar* scrollBar() const { return widget->verticalScrollBar(); }
    // form comes before window, which is initialised from it; grid and widget are filled in by the
    // constructor's body.
    ui::Form form;
    ui::qt::FormWindow& window;
    Grid* grid = nullptr;
    GridWidget* widget = nullptr;
};

} // namespace

class TestStringGrid : public QObject {
    Q_OBJECT

private slots:
    void geometry();
    void rowAt_data();
    void rowAt();
    void cellTexts();
    void clickMakesDataRowCurrent_data();
    void clickMakesDataRowCurrent();
    void shiftClickHighlightsRangeKeepingCurrent();
    void dragHighlightsRangeKeepingStart();
    void keys_data();
    void keys();
    void doubleClick_data();
    void doubleClick();
    void doubleClickOnEmptyList();
    void scrollBar_data();
    void scrollBar();
    void scrolledHitTestAndKeys();
    void dragPastTheBottomScrolls();
    void wheelMovesTheCurrentRow();
    void colours();
    void textIndentAndClip();
    void textInWindowTextColour();
    void hundredThousandRows();
};

void TestStringGrid::geometry()
{
    Scene scene;
    // Left edges add up widths and lines: 57 + 1 = 58 for column 1, then 58 + 207 + 1 = 266 for
    // column 2, both after the border of 2.
    QCOMPARE(scene.grid->cellRect(1, 0), (ui::Rect{2, 2 + 16, 57, 15}));
    QCOMPARE(scene.grid->cellRect(1, 1), (ui::Rect{2 + 58, 18, 207, 15}));
    QCOMPARE(scene.grid->cellRect(1, 2), (ui::Rect{2 + 266, 18, 98, 15}));
    // Columns 0 to 2 with their lines fill the inner width: column 3 is beyond it.
    QVERIFY(scene.grid->cellRect(1, 3).isEmpty());
    QCOMPARE(scene.grid->fixedRowCount(), 1);
    QCOMPARE(scene.grid->currentRow(), 1);
}

void TestStringGrid::rowAt_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("expected"); // -1: none

    // A row owns the line below it: the header covers y 2 to 17 and row 1 starts at 18. Five rows
    // end at 2 + 80 - 1 = 81, so 82 is below them.
    QTest::newRow("header") << 5 << 1 << QPoint(10, 2) << 0;
    QTest::newRow("header line") << 5 << 1 << QPoint(10, 17) << 0;
    QTest::newRow("row 1 top") << 5 << 1 << QPoint(10, 18) << 1;
    QTest::newRow("row 4 line") << 5 << 1 << QPoint(10, 2 + 5 * 16 - 1) << 4;
    QTest::newRow("below last row") << 5 << 1 << QPoint(10, 2 + 5 * 16) << -1;
    QTest::newRow("left border") << 5 << 1 << QPoint(1, 20) << -1;
    QTest::newRow("top border") << 5 << 1 << QPoint(10, 1) << -1;
    // The inner area ends at x = 2 + 365 - 1 = 366; 367 is already border.
    QTest::newRow("right edge of inner area") << 5 << 1 << QPoint(366, 20) << 1;
    QTest::newRow("right border") << 5 << 1 << QPoint(367, 20) << -1;
    // (177 - 2) / 16 is 10 in whole numbers: the last inner pixel still belongs to row 10, so 10
    // entries fit without a scroll bar.
    QTest::newRow("bottom row of 10 entries") << 11 << 1 << QPoint(10, 177) << 10;
    // 12 rows need the bar, which takes the right 17 pixels, x 350 to 366, out of the hit area;
    // 349 is the last pixel left to the rows.
    QTest::newRow("on the scroll bar") << 12 << 1 << QPoint(360, 20) << -1;
    QTest::newRow("left of the scroll bar") << 12 << 1 << QPoint(349, 20) << 1;
    // Screen row 1 holds the top row, so y = 18 gives row 20, while the header above it remains
    // row 0.
    QTest::newRow("scrolled") << 40 << 20 << QPoint(10, 18) << 20;
    QTest::newRow("scrolled, header stays") << 40 << 20 << QPoint(10, 5) << 0;
    QTest::newRow("empty list row 0") << 1 << 0 << QPoint(10, 5) << 0;
    QTest::newRow("empty list below") << 1 << 0 << QPoint(10, 18) << -1;
}

void TestStringGrid::rowAt()
{
    QFETCH(int, rowCount);
    QFETCH(int, topRow);
    QFETCH(QPoint, point);
    QFETCH(int, expected);
    Scene scene(rowCount, Scene::Show::No);
    Grid& grid = *scene.grid;
    grid.setTopRow(topRow);
    // Confirms that the top row was taken as given; after a clamp the expected hit would rest on
    // another scroll position.
    QCOMPARE(grid.topRow(), topRow);
    const std::optional<int> row = grid.rowAt(at(point));
    // rowAt has no value for a point off the rows; -1 can stand for that, since no row has that
    // number.
    QCOMPARE(row.value_or(-1), expected);
}

void TestStringGrid::cellTexts()
{
    Scene scene(3, Scene::Show::No);
    Grid& grid = *scene.grid;
    // Without a provider a cell reads as empty text.
    grid.setCellProvider({});
    QCOMPARE(decoded(grid.cell(1, 1)), QString());
    grid.setCellProvider([](int row, int column) { return std::to_string(row) + "/" + std::to_string(column); });
    QCOMPARE(decoded(grid.cell(2, 0)), QStringLiteral("2/0"));
    // A text set for a cell goes before the provider for that cell alone: (0, 0) changes, while
    // (0, 1) still comes from the provider.
    grid.setCell(0, 0, "   Mounted");
    QCOMPARE(decoded(grid.cell(0, 0)), QStringLiteral("   Mounted"));
    QCOMPARE(decoded(grid.cell(0, 1)), QStringLiteral("0/1"));
    // Row 5 is outside the 3 rows, so the text is empty although the provider would make 5/0 of
    // it.
    QCOMPARE(decoded(grid.cell(5, 0)), QString());
    // Shown as Windows-1252, the texts' own code page.
    grid.setCell(1, 2, "caf\xE9\x80");
    // Byte 0x80 is a control character in Latin-1, so the euro sign tells the two code pages
    // apart.
    QCOMPARE(decoded(grid.cell(1, 2)), QStringLiteral("caf\u00E9\u20AC"));
}

void TestStringGrid::clickMakesDataRowCurrent_data()
{
    QTest::addColumn<int>("screenRow");
    QTest::addColumn<int>("expected");
    QTest::newRow("data row 3") << 3 << 3;
    QTest::newRow("last data row") << 4 << 4;
    // Neither the header nor the empty space below the rows can become current by a click, so the
    // initial row 1 stays.
    QTest::newRow("header row") << 0 << 1;
    QTest::newRow("below last row") << 7 << 1;
}

void TestStringGrid::clickMakesDataRowCurrent()
{
    QFETCH(int, screenRow);
    QFETCH(int, expected);
    Scene scene(5);
    QSignalSpy spy(scene.widget, &GridWidget::currentRowChanged);
    QTest::mouseClick(scene.widget, Qt::LeftButton, {}, rowPoint(screenRow));
    QCOMPARE(scene.grid->currentRow(), expected);
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(expected, expected));
    // Row 1 is current from the start; ending there is no change and gives no signal.
    QCOMPARE(spy.count(), expected == 1 ? 0 : 1);
    QCOMPARE(scene.window.focusWidget(), scene.widget);
}

void TestStringGrid::shiftClickHighlightsRangeKeepingCurrent()
{
    Scene scene(8);
    QTest::mouseClick(scene.widget, Qt::LeftButton, {}, rowPoint(2));
    QTest::mouseClick(scene.widget, Qt::LeftButton, Qt::ShiftModifier, rowPoint(6));
    // The current row is the fixed end of the range: a click on 6 gives 2 to 6, and the next one
    // on 1 gives 1 to 2, not 1 to 6. selectedRows puts the lower number first.
    QCOMPARE(scene.grid->currentRow(), 2);
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(2, 6));
    QTest::mouseClick(scene.widget, Qt::LeftButton, Qt::ShiftModifier, rowPoint(1));
    QCOMPARE(scene.grid->currentRow(), 2);
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(1, 2));
    // A plain click collapses the range.
    QTest::mouseClick(scene.widget, Qt::LeftButton, {}, rowPoint(5));
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(5, 5));
}

void TestStringGrid::dragHighlightsRangeKeepingStart()
{
    Scene scene(8);
    QTest::mousePress(scene.widget, Qt::LeftButton, {}, rowPoint(3));
    QTest::mouseMove(scene.widget, rowPoint(5));
    QTest::mouseMove(scene.widget, rowPoint(6));
    QTest::mouseRelease(scene.widget, Qt::LeftButton, {}, rowPoint(6));
    // The row pressed stays current through the drag; the pointer moves just the other end of the
    // range.
    QCOMPARE(scene.grid->currentRow(), 3);
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(3, 6));
}

void TestStringGrid::keys_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("down") << 5 << 1 << QList<int>{Qt::Key_Down, Qt::Key_Down} << false << 3 << 3 << 3;
    QTest::newRow("up stops at row 1") << 5 << 2 << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up} << false << 1 << 1 << 1;
    QTest::newRow("down stops at last") << 5 << 3 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << false << 4 << 4 << 4;
    // With the keyboard the current row is the moving end, unlike with a shift-click: two steps
    // down from 2 give current row 4 and the range 2 to 4.
    QTest::newRow("shift down extends") << 8 << 2 << QList<int>{Qt::Key_Down, Qt::Key_Down} << true << 4 << 2 << 4;
    QTest::newRow("shift up extends") << 8 << 5 << QList<int>{Qt::Key_Up} << true << 4 << 4 << 5;
    // A page is the 10 data rows that fit: 1 + 10 = 11.
    QTest::newRow("page down") << 40 << 1 << QList<int>{Qt::Key_PageDown} << false << 11 << 11 << 11;
    QTest::newRow("empty list stays on row 0") << 1 << 0 << QList<int>{Qt::Key_Down, Qt::Key_Up} << false << 0 << 0 << 0;
}

void TestStringGrid::keys()
{
    QFETCH(int, rowCount);
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    QFETCH(bool, shift);
    QFETCH(int, current);
    QFETCH(int, first);
    QFETCH(int, last);
    Scene scene(rowCount);
    // The start row is also the fixed end from which shifted keys extend the range.
    scene.grid->setCurrentRow(start);
    scene.grid->setFocus();
    for (int key : keys)
        QTest::keyClick(scene.widget, static_cast<Qt::Key>(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(scene.grid->currentRow(), current);
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(first, last));
}

void TestStringGrid::doubleClick_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("withRange");
    QTest::addColumn<int>("fired");
    QTest::addColumn<int>("current");

    QTest::newRow("data row") << rowPoint(3) << false << 1 << 3;
    // A double click fires over the whole inner area, header and empty space included, but moves
    // the current row just on a data row. The border, x = 1 in the last case, gives nothing.
    QTest::newRow("header row keeps current") << rowPoint(0) << false << 1 << 2;
    QTest::newRow("below last row keeps current") << rowPoint(8) << false << 1 << 2;
    QTest::newRow("column 2 of a data row") << rowPoint(4, 2) << false << 1 << 4;
    QTest::newRow("with a range") << rowPoint(0) << true << 1 << 2;
    QTest::newRow("on the border") << QPoint(1, 40) << false << 0 << 2;
}

void TestStringGrid::doubleClick()
{
    QFETCH(QPoint, point);
    QFETCH(bool, withRange);
    QFETCH(int, fired);
    QFETCH(int, current);
    Scene scene(5);
    scene.grid->setCurrentRow(2);
    // From current row 2 this makes a range of 2 to 4, which must not hold the double click back.
    if (withRange)
        QTest::mouseClick(scene.widget, Qt::LeftButton, Qt::ShiftModifier, rowPoint(4));
    int handled = 0;
    int currentInHandler = -1;
    scene.grid->setOnDblClick([&](Grid& sender) {
        ++handled;
        // Read inside the handler to show that the current row is updated before the handler runs:
        // for a double click on row 3 it is already 3, not the earlier 2.
        currentInHandler = sender.currentRow();
    });
    QSignalSpy spy(scene.widget, &GridWidget::doubleClicked);
    QTest::mouseDClick(scene.widget, Qt::LeftButton, {}, point);
    QCOMPARE(spy.count(), fired);
    QCOMPARE(handled, fired);
    QCOMPARE(scene.grid->currentRow(), current);
    if (fired)
        QCOMPARE(currentInHandler, current);
}

void TestStringGrid::doubleClickOnEmptyList()
{
    Scene scene(1);
    QCOMPARE(scene.grid->fixedRowCount(), 0);
    QCOMPARE(scene.grid->currentRow(), 0);
    QSignalSpy spy(scene.widget, &GridWidget::doubleClicked);
    QTest::mouseDClick(scene.widget, Qt::LeftButton, {}, rowPoint(0));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(scene.grid->currentRow(), 0);
    QTest::mouseDClick(scene.widget, Qt::LeftButton, {}, rowPoint(5));
    // The count runs on from the first double click, so 2 means that the empty space below the row
    // fired as well.
    QCOMPARE(spy.count(), 2);
}

void TestStringGrid::scrollBar_data()
{
    QTest::addColumn<int>("entries");
    // Entries leave out the header, so the grid gets entries + 1 rows. 10 entries need 11 * 16 =
    // 176 pixels, exactly the inner height; 11 need 192 and bring up the bar.
    QTest::addColumn<bool>("shown");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("4") << 4 << false;
    QTest::newRow("10") << 10 << false;
    QTest::newRow("11") << 11 << true;
    QTest::newRow("500") << 500 << true;
}

void TestStringGrid::scrollBar()
{
    QFETCH(int, entries);
    QFETCH(bool, shown);
    Scene scene(entries + 1);
    QCOMPARE(scene.grid->scrollBarShown(), shown);
    // Qt calls a child widget visible only when its window is shown too, so this check needs the
    // shown form.
    QCOMPARE(scene.scrollBar()->isVisible(), shown);
    QCOMPARE(scene.scrollBar()->orientation(), Qt::Vertical);
    // Column 2 starts at x = 268 and the bar at 350, which leaves at most 82 of its 98 pixels.
    // With 0 entries there is no row 1, and the width is not checked.
    const ui::Rect columnTwo = scene.grid->cellRect(1, 2);
    if (shown) {
        QCOMPARE(scene.scrollBar()->geometry(), QRect(2 + 365 - 17, 2, 17, 176));
        QVERIFY(columnTwo.width < 98); // cut short
        // The bar's value is the top row less 1: 11 entries give a maximum of 1, at which rows 2
        // to 11 are on screen.
        QCOMPARE(scene.scrollBar()->maximum(), entries - 10);
    } else if (entries > 0) {
        QCOMPARE(columnTwo.width, 98);
    }
    // No horizontal scroll bar anywhere.
    for (const QScrollBar* bar : scene.widget->findChildren<QScrollBar*>())
        QCOMPARE(bar->orientation(), Qt::Vertical);
}

void TestStringGrid::scrolledHitTestAndKeys()
{
    Scene scene(31);
    QTest::keyClick(scene.widget, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(scene.grid->currentRow(), 30);
    // Row 30 is the lowest of 10 data rows on screen, so the top row is 30 - 9 = 21 and the bar
    // stands at 20.
    QCOMPARE(scene.grid->topRow(), 21);
    QCOMPARE(scene.scrollBar()->value(), 20);
    QCOMPARE(scene.grid->rowAt(at(rowPoint(1))).value_or(-1), 21);
    QTest::mouseClick(scene.widget, Qt::LeftButton, {}, rowPoint(2));
    QCOMPARE(scene.grid->currentRow(), 22);
    // Scrolling with the bar moves the rows, not the current row.
    scene.scrollBar()->setValue(0);
    QCOMPARE(scene.grid->topRow(), 1);
    QCOMPARE(scene.grid->currentRow(), 22);
    // Rows 1 to 10 are on screen now. A row scrolled out of view has an empty rectangle, even when
    // it is the current one.
    QVERIFY(scene.grid->cellRect(22, 0).isEmpty());
}

void TestStringGrid::dragPastTheBottomScrolls()
{
    Scene scene(31);
    QTest::mousePress(scene.widget, Qt::LeftButton, {}, rowPoint(2));
    // Screen row 10 is the lowest that fits, so nothing has scrolled yet and row numbers equal
    // screen rows.
    QTest::mouseMove(scene.widget, rowPoint(10));
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(2, 10));
    QTest::mouseMove(scene.widget, QPoint(100, 179)); // on the bottom border
    QTest::mouseMove(scene.widget, QPoint(100, 178));
    // A move below the rows takes the end of the range one row further and scrolls it into view:
    // two moves take the end from 10 to 12 and the top row from 1 to 3.
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(2, 12));
    QCOMPARE(scene.grid->topRow(), 3);
    QTest::mouseMove(scene.widget, rowPoint(0)); // back up onto the header row
    // Over the header the grid scrolls the other way by one row, from 3 to 2, and the range ends
    // at the new top row, which is the start row again.
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(2, 2));
    QCOMPARE(scene.grid->topRow(), 2);
    QTest::mouseRelease(scene.widget, Qt::LeftButton, {}, rowPoint(0));
    QCOMPARE(scene.grid->currentRow(), 2);
}

void TestStringGrid::wheelMovesTheCurrentRow()
{
    Scene scene(31);
    const QPoint point = rowPoint(3);
    // A wheel notch is 120 units, so -360 is three notches down and the current row goes from 1 to
    // 4, one row a notch. The row under the pointer, 3, does not decide the result.
    QWheelEvent down(point, scene.widget->mapToGlobal(point), {}, QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scene.widget, &down);
    QCOMPARE(scene.grid->currentRow(), 4);
    QCOMPARE(scene.grid->selectedRows(), std::make_pair(4, 4));
}

void TestStringGrid::colours()
{
    Scene scene(5);
    // Row 4 takes the highlight and leaves row 2 in plain data colours for the checks below.
    scene.grid->setCurrentRow(4);
    const QImage image = scene.widget->grab().toImage();
    const QPoint header = rowPoint(0) + QPoint(40, 0);     // inside header cell, right of its text
    const QPoint data = rowPoint(2) + QPoint(150, 0);      // inside a data cell, past its text
    QCOMPARE(image.pixelColor(header), Teal);
    QCOMPARE(image.pixelColor(data), Silver);
    // x = 59 is the line after column 0's 57 pixels, and y = 17 the line after the header's 15.
    QCOMPARE(image.pixelColor(2 + 57, rowPoint(0).y()), Black);   // line between header cells
    QCOMPARE(image.pixelColor(30, 2 + 15), Black);                // line below the header
    QCOMPARE(image.pixelColor(2 + 57, rowPoint(2).y()), Grey);    // line between data cells
    QCOMPARE(image.pixelColor(30, 2 + 2 * 16 + 15), Grey);        // line below a data row
    QCOMPARE(image.pixelColor(rowPoint(4) + QPoint(150, 0)), scene.widget->palette().color(QPalette::Highlight));
    // Five rows end at y = 81, so 98 is past them.
    QCOMPARE(image.pixelColor(30, 2 + 6 * 16), Silver);           // empty area below the rows
    QCOMPARE(image.pixelColor(0, 0), Grey);                       // sunken border, outer shadow
    // The last pixel of the 369 x 180 widget, opposite the corner checked before.
    QCOMPARE(image.pixelColor(368, 179), QColor(255, 255, 255));  // outer highlight

    // With no data rows, the header row is drawn as data.
    Scene empty(1);
    const QImage emptyImage = empty.widget->grab().toImage();
    QCOMPARE(emptyImage.pixelColor(2 + 57, rowPoint(0).y()), Grey);
}

void TestStringGrid::textIndentAndClip()
{
    Scene scene(3);
    // 40 wide letters overflow the 57-pixel column, and the other cells are empty, so ink in
    // column 1 could only have run over from this text.
    scene.grid->setCellProvider([](int row, int column) {
        return row == 2 && column == 0 ? std::string(40, 'W') : std::string();
    });
    // Keeps row 2 unselected, so that its ground is Silver, which the checks below take to mean no
    // ink.
    scene.grid->setCurrentRow(1);
    const QImage image = scene.widget->grab().toImage();
    const int top = 2 + 2 * 16;
    // Two pixels inside the cell's left and top edges hold no ink.
    for (int x = 2; x < 4; ++x)
        for (int y = top; y < top + 15; ++y)
            QCOMPARE(image.pixelColor(x, y), Silver);
    for (int x = 2; x < 2 + 57; ++x)
        QCOMPARE(image.pixelColor(x, top), Silver);
    // Some ink inside the cell...
    bool ink = false;
    for (int x = 4; x < 2 + 57 && !ink; ++x)
        for (int y = top + 2; y < top + 15 && !ink; ++y)
            ink = image.pixelColor(x, y) != Silver;
    QVERIFY(ink);
    // ...and none past its line: the text is clipped to the cell.
    QCOMPARE(image.pixelColor(2 + 57, top + 7), Grey);
    for (int x = 2 + 58; x < 2 + 58 + 40; ++x)
        for (int y = top; y < top + 15; ++y)
            QCOMPARE(image.pixelColor(x, y), Silver);
}

void TestStringGrid::textInWindowTextColour()
{
    // The system's window-text colour, whatever it is, not a fixed black.
    Scene scene(3);
    QPalette palette = scene.widget->palette();
    palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
    scene.widget->setPalette(palette);
    scene.grid->setCellProvider([](int, int) { return std::string("HHHH"); });
    scene.grid->setCurrentRow(1);
    const QImage image = scene.widget->grab().toImage();
    const ui::Rect cell = scene.grid->cellRect(2, 1); // not selected
    bool ink = false;
    for (int y = cell.top; y <= cell.bottom() && !ink; ++y)
        for (int x = cell.left; x <= cell.right() && !ink; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Antialiased edges blend with Silver, which raises green and blue, so bounds are used
            // instead of an exact colour. Green below 60 means a pixel more than two thirds
            // covered; bare Silver has 192.
            ink = pixel.red() > 150 && pixel.green() < 60 && pixel.blue() < 60;
        }
    QVERIFY(ink);
}

void TestStringGrid::hundredThousandRows()
{
    Scene scene(5);
    int calls = 0;
    scene.grid->setCellProvider([&calls](int row, int column) {
        ++calls;
        return "row " + std::to_string(row) + " column " + std::to_string(column);
    });
    scene.grid->setRowCount(100001);
    scene.grid->setCurrentRow(1);
    // Reset after the row count and current row are set, so that just the calls made by the next
    // paint are counted.
    calls = 0;
    scene.widget->grab();
    // 11 rows on screen times 4 columns make 44, a bound that does not grow with the row count:
    // painting must not walk through the rows out of view.
    QVERIFY2(calls <= 11 * 4, qPrintable(QString::number(calls)));
    scene.grid->setCurrentRow(100000);
    // Row 100000 is the lowest of the 10 data rows shown, so the top row is 99991 and the bar
    // stands at its maximum, 99990.
    QCOMPARE(scene.grid->topRow(), 100000 - 9);
    QCOMPARE(scene.scrollBar()->maximum(), 100000 - 10);
    scene.widget->grab();
    // Value 50000 puts row 50001 at screen row 1, so the double click on screen row 3 lands on
    // 50003.
    scene.scrollBar()->setValue(50000);
    scene.widget->grab();
    QTest::mouseDClick(scene.widget, Qt::LeftButton, {}, rowPoint(3));
    QCOMPARE(scene.grid->currentRow(), 50003);
    calls = 0;
    scene.widget->grab();
    QVERIFY2(calls <= 11 * 4, qPrintable(QString::number(calls)));
}

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
