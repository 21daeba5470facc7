// What a screen reader's first look at the table costs, at 10 and at 100,000
// entries: the program's own main window over a game folder of that many
// entries, asked through Qt's accessibility interfaces as a reader asks
// (the window, its table, the table's size, then the cells of one row).
// Prints the figures; only the rows asked for get an interface.
#include "BenchSupport.h"
#include "Median.h"

#include "Pod.h"
#include "fixtures/Fixtures.h"
#include "mountlist/PosixFileSystem.h"
#include "ui/Application.h"
#include "ui/StringGrid.h"
#include "ui/tests/QtTestAccess.h"
#include "ui/qt/QtAccessible.h"
#include "ui/tests/TestApplication.h"

#include <QAccessible>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Figures {
    double firstLook = 0;  // the window's interface to the table's size
    double firstRow = 0;   // one row never read before: its three cells' names
    double readRow = 0;    // the same row again
    std::size_t interfaces = 0;
    int rows = 0;
};

Figures measure(std::size_t entries)
{
    fixtures::CurrentFolder inside(bench::tableGameFolderFor(entries));
    mountlist::PosixFileSystem fileSystem;
    ui::Application application = uitest::applicationReusingToolkit();
    Loaded = 0;
    TForm1& form = application.createForm<TForm1>(fileSystem);
    ui::qt::FormWindow* window = &ui::qt::window(form);
    Figures figures;

    const Clock::time_point start = Clock::now();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    QAccessibleInterface* table = nullptr;
    for (int i = 0; i < root->childCount() && !table; ++i) {
        if (root->child(i)->role() == QAccessible::Table)
            table = root->child(i);
    }
    figures.rows = table->tableInterface()->rowCount();
    figures.firstLook = microseconds(Clock::now() - start);

    const auto readRow = [&](int row) {
        QString all;
        for (int column = 0; column < table->tableInterface()->columnCount(); ++column)
            all += table->tableInterface()->cellAt(row, column)->text(QAccessible::Name);
        return all.size();
    };
    const int middle = figures.rows / 2;
    Clock::time_point t = Clock::now();
    readRow(middle);
    figures.firstRow = microseconds(Clock::now() - t);
    std::vector<double> again;
    for (int i = 0; i < 101; ++i) {
        t = Clock::now();
        readRow(middle);
        again.push_back(microseconds(Clock::now() - t));
    }
    figures.readRow = bench::Median(again);
    figures.interfaces = ui::qt::FormAccessibleProbe::interfaceCount(*static_cast<ui::qt::FormAccessible*>(root));
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    std::printf("%-10s %8s %16s %16s %16s %12s\n", "entries", "rows", "first look us", "first row us",
                "row again us", "interfaces");
    for (const std::size_t entries : {std::size_t{10}, std::size_t{100000}}) {
        bench::tableGameFolderFor(entries);
        std::vector<double> look, row, again;
        Figures f;
        for (int repetition = 0; repetition < 5; ++repetition) {
            f = measure(entries);
            look.push_back(f.firstLook);
            row.push_back(f.firstRow);
            again.push_back(f.readRow);
        }
        std::printf("%-10zu %8d %16.1f %16.1f %16.1f %12zu\n", entries, f.rows, bench::Median(look), bench::Median(row),
                    bench::Median(again), f.interfaces);
        std::printf("RESULT reader_first_look_us_%zu %.1f\n", entries, bench::Median(look));
        std::printf("RESULT reader_first_row_us_%zu %.1f\n", entries, bench::Median(row));
        std::printf("RESULT reader_interfaces_%zu %zu\n", entries, f.interfaces);
    }
    return 0;
}
