// The least a Qt program with a window does before its first frame: a
// borderless window of the main window's size, shown and painted with one
// colour from the event loop. Started the way tamsel_bench_start is, and
// timed the same way, it is what the program's start is set against.
//
//   tamsel_bench_empty_window        (offscreen unless told)
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long realtimeNs()
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class EmptyWindow final : public QWidget {
public:
    explicit EmptyWindow(long long start)
        : QWidget(nullptr, Qt::FramelessWindowHint)
        , m_start(start)
    {
        setFixedSize(394, 318);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(64, 96, 96));
        if (!m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [this] {
                std::printf("RESULT first_frame_ms %.3f\n", static_cast<double>(realtimeNs() - m_start) / 1e6);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
    }

private:
    long long m_start;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    long long start = realtimeNs();
    if (const char* t0 = std::getenv("TAMSEL_BENCH_T0"); t0 && *t0)
        start = std::atoll(t0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    EmptyWindow window(start);
    window.show();
    return application.exec();
}
