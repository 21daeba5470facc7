// Start to first frame: the program's own start-up steps in the current
// folder, timed until the main window has painted the loaded list for the
// first time. The clock starts when the caller launched the process, if it passes
// that moment in TAMSEL_BENCH_T0 (nanoseconds of the real-time clock, as
// `date +%s%N` prints it), else at main(). The peak resident size, set against
// a run on the empty game, gives the whole program's memory per entry.
//
//   tamsel_bench_start        (in the game folder; offscreen unless told)
#include "Pod.h"
#include "Tamsel.h"
#include "mountlist/PosixFileSystem.h"
#include "ui/Application.h"
#include "ui/StringGrid.h"
#include "ui/tests/QtTestAccess.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace {

long long realtimeNs()
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Sees the main window's paint events; the first one after the load ends the run
// once it has been handled.
class FirstFrame final : public QObject {
public:
    explicit FirstFrame(long long start)
        : m_start(start)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && Loaded == 1 && Form1 && watched == &ui::qt::window(*Form1)) {
            m_seen = true;
            QTimer::singleShot(0, [this] { finish(); });
        }
        return false;
    }

private:
    void finish()
    {
        const double ms = static_cast<double>(realtimeNs() - m_start) / 1e6;
        rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("RESULT first_frame_ms %.3f\n", ms);
        std::printf("RESULT entries %zu\n", static_cast<std::size_t>(Form1->Mounts->rowCount() - 1));
        std::printf("RESULT maxrss_kb %ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        Form1->application().terminate();
    }

    long long m_start;
    bool m_seen = false;
};

} // namespace

int main(int, char** argv)
{
    long long start = realtimeNs();
    if (const char* t0 = std::getenv("TAMSEL_BENCH_T0"); t0 && *t0)
        start = std::atoll(t0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // What runTamsel does, with a watcher installed before the first window.
    ui::Application application(argv[0]);
    mountlist::PosixFileSystem fileSystem;
    FirstFrame watcher(start);
    qApp->installEventFilter(&watcher);
    createTamselWindows(application, fileSystem);
    application.run();
    return 0;
}
