// The table's cost at 10 rows and at 100,000 rows: one painted frame, and
// one toggle (the double-click handler and the frame it calls for). The
// program's own main window is built over a game folder of exactly that many
// entries, on the offscreen platform, and the window renders the table's
// area into an image.
#include "BenchSupport.h"
#include "Collector.h"

#include "Pod.h"
#include "fixtures/Fixtures.h"
#include "mountlist/PosixFileSystem.h"
#include "ui/Application.h"
#include "ui/StringGrid.h"
#include "ui/tests/QtTestAccess.h"
#include "ui/tests/TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

// Ten rows fill the table without a scroll bar; eleven is the least that
// shows one, so the three sizes tell the scroll bar's cost from any cost
// that grows with the rows.
constexpr std::size_t SmallRows = 10;
constexpr std::size_t ScrollRows = 11;
constexpr std::size_t LargeRows = 100000;
constexpr std::size_t AllRows[] = {SmallRows, ScrollRows, LargeRows};

// The main window over the folder, loaded, with the current row in the
// middle of the list so that a large table paints rows far from its start.
class Window {
public:
    explicit Window(std::size_t rows)
        : m_inside(bench::tableGameFolderFor(rows))
    {
        Loaded = 0;
        m_form = &m_application.createForm<TForm1>(m_fileSystem);
        m_grid = m_form->Mounts;
        m_grid->setCurrentRow(static_cast<int>(rows / 2) + 1);
        m_window = &ui::qt::window(*m_form);
        const ui::Rect place = m_grid->geometry();
        m_area = QRect(place.left, place.top, place.width, place.height);
        m_image = QImage(m_area.size(), QImage::Format_ARGB32_Premultiplied);
    }

    std::size_t entries() const { return static_cast<std::size_t>(m_grid->rowCount() - 1); }

    void paintFrame()
    {
        m_window->render(&m_image, QPoint(), QRegion(m_area));
        benchmark::DoNotOptimize(m_image.constBits());
    }

    // The scroll bar drawn in the plain Windows look instead of the
    // platform's default (Fusion, whose gradients Qt fills partly on its
    // thread pool): tells how much of a frame the scroll bar's look costs.
    void useClassicScrollBar()
    {
        static QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"));
        if (classic)
            ui::qt::scrollBar(*m_form)->setStyle(classic);
    }

    void toggle()
    {
        m_form->MountsDblClick(m_grid);
        paintFrame();
    }

private:
    fixtures::CurrentFolder m_inside;
    mountlist::PosixFileSystem m_fileSystem;
    ui::Application m_application = uitest::applicationReusingToolkit();
    TForm1* m_form = nullptr;
    ui::StringGrid* m_grid = nullptr;
    ui::qt::FormWindow* m_window = nullptr;
    QRect m_area;
    QImage m_image;
};

// One window at a time, as the program has: the layer keeps one application
// object, so a window is made for each size in turn and dropped after it.
struct Variant {
    std::size_t rows;
    bool classicScrollBar;
    bool operator<(const Variant& other) const
    {
        return std::tie(rows, classicScrollBar) < std::tie(other.rows, other.classicScrollBar);
    }
};
std::unique_ptr<Window> g_window;
Variant g_variant {0, false};
std::map<Variant, std::size_t> g_entries;

Window& windowFor(Variant variant)
{
    if (!g_window || g_variant < variant || variant < g_variant) {
        g_window.reset();
        g_window = std::make_unique<Window>(variant.rows);
        if (variant.classicScrollBar)
            g_window->useClassicScrollBar();
        g_variant = variant;
        g_entries[variant] = g_window->entries();
    }
    return *g_window;
}

// Untimed frames first: the first benchmark of the process would otherwise
// also pay for filling the glyph and style caches.
constexpr int WarmUpFrames = 200;

void Frame(benchmark::State& state, Variant variant)
{
    Window& window = windowFor(variant);
    for (int i = 0; i < WarmUpFrames; ++i)
        window.paintFrame();
    for (auto _ : state)
        window.paintFrame();
    state.counters["entries"] = static_cast<double>(window.entries());
}

void Toggle(benchmark::State& state, Variant variant)
{
    Window& window = windowFor(variant);
    for (int i = 0; i < WarmUpFrames; ++i)
        window.toggle();
    for (auto _ : state)
        window.toggle();
    state.counters["entries"] = static_cast<double>(window.entries());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);

    for (std::size_t rows : AllRows) {
        bench::tableGameFolderFor(rows);
        for (bool classic : {false, true}) {
            if (classic && rows == SmallRows)
                continue; // no scroll bar to restyle
            const std::string size = (classic ? "classic-bar/" : "") + std::to_string(rows);
            // Qt's painting hands some work to its thread pool, so the CPU
            // time is the whole process's, not the calling thread's.
            benchmark::RegisterBenchmark(("frame/" + size).c_str(), Frame, Variant {rows, classic})
                ->Unit(benchmark::kMicrosecond)
                ->MeasureProcessCPUTime();
            benchmark::RegisterBenchmark(("toggle/" + size).c_str(), Toggle, Variant {rows, classic})
                ->Unit(benchmark::kMicrosecond)
                ->MeasureProcessCPUTime();
        }
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    g_window.reset();
    for (const auto& [variant, entries] : g_entries) {
        const std::string size = (variant.classicScrollBar ? "classic-bar/" : "") + std::to_string(variant.rows);
        const std::string key = (variant.classicScrollBar ? "classic_" : "") + std::to_string(variant.rows);
        std::printf("RESULT table_rows_%s %zu\n", key.c_str(), entries);
        std::printf("RESULT frame_us_%s %.2f\n", key.c_str(), 1000 * collector.ms("frame/" + size));
        std::printf("RESULT toggle_us_%s %.2f\n", key.c_str(), 1000 * collector.ms("toggle/" + size));
        std::printf("RESULT frame_cpu_us_%s %.2f\n", key.c_str(), 1000 * collector.ms("cpu:frame/" + size));
        std::printf("RESULT toggle_cpu_us_%s %.2f\n", key.c_str(), 1000 * collector.ms("cpu:toggle/" + size));
    }
    return 0;
}
