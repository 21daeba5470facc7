#include "ui/qt/QtWindow.h"

#include "ui/qt/QtAccessible.h"
#include "ui/qt/QtConversions.h"
#include "ui/qt/QtPainter.h"
#include "ui/qt/QtX11.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QWheelEvent>

namespace ui {
namespace qt {
namespace {

class QtScrollBar : public ScrollBarDriver {
public:
    QtScrollBar(ScrollBarClient& client, QWidget* window)
        : m_bar(new QScrollBar(Qt::Vertical, window))
    {
        m_bar->setFocusPolicy(Qt::NoFocus);
        // The classic flat bar of the Windows look, which the rest of the grid
        // follows too; the default Fusion look paints its groove and thumb with
        // gradients that cost more than all the rows of a frame together.
        if (QStyle* flat = QStyleFactory::create(QStringLiteral("Windows"))) {
            flat->setParent(m_bar);
            m_bar->setStyle(flat);
        }
        m_bar->hide();
        QObject::connect(m_bar, &QScrollBar::valueChanged, m_bar, [this, &client](int value) {
            if (!m_updating)
                client.scrolledTo(value);
        });
    }
    ~QtScrollBar() override { delete m_bar; }

    void setArea(const Rect& area) override { m_bar->setGeometry(toQt(area)); }
    void setVisible(bool visible) override { m_bar->setVisible(visible); }
    void setRange(int maximum, int page, int value) override
    {
        m_updating = true;
        m_bar->setRange(0, maximum);
        m_bar->setPageStep(page);
        m_bar->setSingleStep(1);
        m_bar->setValue(value);
        m_updating = false;
    }

private:
    QScrollBar* m_bar;
    bool m_updating = false;
};

} // namespace

FormWindow::FormWindow(WindowClient& client, Size size)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_client(client)
{
    setFixedSize(toQt(size));
    // The client paints every pixel: the face colour where no element lies.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

Point FormWindow::pointer(const QPointF& position) const
{
    const WindowMapping mapping(platform::scaling(), Scale(qRound(devicePixelRatioF() * Scale::LogicalDpi)));
    return mapping.pointerFromWindow(position.x(), position.y());
}

// Qt's widgets round a pointer's place in the window to a whole scaled pixel
// before handing a mouse event on (QWidgetWindow): at twice the density, device
// pixel 637 comes to a widget as 319, though the window system said 318.5, on
// logical pixel 318. The event keeps the place in its window unrounded: the
// scene position, which for a top-level widget is its own coordinates.
Point FormWindow::pointer(const QMouseEvent& event) const
{
    return pointer(event.scenePosition());
}

// A wheel event's places in the window are rounded too, but not the one on
// the screen.
Point FormWindow::pointer(const QWheelEvent& event) const
{
    return pointer(mapFromGlobal(event.globalPosition()));
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WinIdChange)
        keepInPlace(*this);
    return QWidget::event(event);
}

void FormWindow::paintEvent(QPaintEvent* event)
{
    QtPainter painter(this);
    painter.clipTo(fromQt(event->rect()));
    m_client.paint(painter, fromQt(event->rect()));
}

void FormWindow::mousePressEvent(QMouseEvent* event)
{
    m_client.mousePress(fromQt(event->button()), fromQt(event->modifiers()), pointer(*event), 1);
}

void FormWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_client.mousePress(fromQt(event->button()), fromQt(event->modifiers()), pointer(*event), 2);
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_client.mouseRelease(fromQt(event->button()), fromQt(event->modifiers()), pointer(*event));
}

void FormWindow::mouseMoveEvent(QMouseEvent* event)
{
    m_client.mouseMove(fromQt(event->buttons()), fromQt(event->modifiers()), pointer(*event));
}

void FormWindow::wheelEvent(QWheelEvent* event)
{
    m_client.wheel(event->angleDelta().y(), fromQt(event->modifiers()), pointer(*event));
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    const Key key = keyFromQt(event->key());
    if (key == Key::Other) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_client.keyPress(key, fromQt(event->modifiers()));
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The form decides what closing does and hides itself; Qt must not hide it
    // behind the form's back.
    event->ignore();
    m_client.closeRequested();
}

QtWindowDriver::QtWindowDriver(WindowClient& client, Size size)
    : m_window(std::make_unique<FormWindow>(client, size))
{
    installAccessibleFactory();
}

QtWindowDriver::~QtWindowDriver()
{
    exitModalLoop();
}

void QtWindowDriver::setVisible(bool visible)
{
    m_window->setVisible(visible);
    if (visible) {
        m_window->raise();
        m_window->activateWindow();
    }
}

void QtWindowDriver::move(Point position)
{
    m_window->move(toQt(position));
}

Size QtWindowDriver::sizeOnScreen() const
{
    // Qt's screen coordinates are scaled as the window's are.
    return fromQt(m_window->size());
}

Size QtWindowDriver::textExtent(const Font& font, std::string_view text) const
{
    const QFontMetrics metrics(toQt(font), m_window.get());
    return {metrics.horizontalAdvance(decoded(text)), metrics.height()};
}

void QtWindowDriver::setTitle(const std::string& title)
{
    m_window->setWindowTitle(decoded(title));
}

void QtWindowDriver::setModal(bool modal)
{
    m_window->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
}

void QtWindowDriver::runModalLoop()
{
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
}

void QtWindowDriver::exitModalLoop()
{
    if (m_modalLoop)
        m_modalLoop->exit(0);
}

void QtWindowDriver::invalidate(const Rect& area)
{
    m_window->update(toQt(area));
}

void QtWindowDriver::setMouseCapture(bool)
{
    // Qt gives the widget pressed the mouse until the release by itself.
}

void QtWindowDriver::setFocus()
{
    m_window->setFocus(Qt::OtherFocusReason);
}

std::unique_ptr<ScrollBarDriver> QtWindowDriver::newScrollBar(ScrollBarClient& client)
{
    return std::make_unique<QtScrollBar>(client, m_window.get());
}

} // namespace qt

std::unique_ptr<WindowDriver> platform::newWindowDriver(WindowClient& client, Size clientSize)
{
    return std::make_unique<qt::QtWindowDriver>(client, clientSize);
}

} // namespace ui
