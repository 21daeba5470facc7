// What an X window manager is told of a form's window, and what it makes of
// it: run on a virtual X display of its own with openbox managing it
// (cmake/x11-test --window-manager), at twice the design's density
// (QT_SCALE_FACTOR=2). The window can be neither moved nor resized, so the
// Motif hints give no such function and no decoration, the size hints the
// same minimum and maximum in the display's pixels, and the window manager
// lists neither among the actions it allows on the window. Alt+drag against
// the real program: app/tests/x11/alt-drag.bash.

#include "QtTestSupport.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Scale.h"
#include "QtTestMain.h"
#include "ui/tests/TestApplication.h"

#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The Motif hints' fields and bits, as window managers read them.
enum MotifField { MotifFlags, MotifFunctions, MotifDecorations, MotifFields = 5 };
constexpr std::uint32_t FunctionsGiven = 1u << 0, DecorationsGiven = 1u << 1;
constexpr std::uint32_t FunctionAll = 1u << 0, FunctionResize = 1u << 1, FunctionMove = 1u << 2,
                        FunctionMaximize = 1u << 4, FunctionClose = 1u << 5;
// WM_NORMAL_HINTS (ICCCM): the flags, four unused fields, then the minimum
// and maximum sizes.
enum SizeField { SizeFlags, MinimumWidth = 5, MinimumHeight, MaximumWidth, MaximumHeight };
constexpr std::uint32_t MinimumGiven = 1u << 4, MaximumGiven = 1u << 5;

class XServer {
public:
    XServer()
    {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_connection = x11 ? x11->connection() : nullptr;
    }

    bool connected() const { return m_connection != nullptr; }

    xcb_atom_t atom(const std::string& name) const
    {
        const auto cookie = xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // A property of 32-bit values as the server holds it now; empty if the
    // window has none of that name and type.
    std::vector<std::uint32_t> property(xcb_window_t window, const std::string& name, xcb_atom_t type) const
    {
        const auto cookie = xcb_get_property(m_connection, 0, window, atom(name), type, 0, 1024);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    void erase(xcb_window_t window, const std::string& name) const
    {
        xcb_delete_property(m_connection, window, atom(name));
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection = nullptr;
};

} // namespace

class TestQtWindowManager : public QObject {
    Q_OBJECT

private slots:
    void toldTheWindowStays();
};

void TestQtWindowManager::toldTheWindowStays()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display: run by cmake/x11-test");
    const XServer x;
    QVERIFY(x.connected());
    ui::Application app = uitest::applicationReusingToolkit();
    const ui::Size size{120, 80};
    auto& form = app.createForm<ui::Form>(size);
    QWidget* window = uitest::window(form);
    const ui::Scale scale(qRound(window->devicePixelRatioF() * ui::Scale::LogicalDpi));
    const ui::Size device = scale.toDevice(size);

    for (const char* showing : {"first showing", "shown again"}) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto id = static_cast<xcb_window_t>(window->winId());

        const xcb_atom_t motifType = x.atom("_MOTIF_WM_HINTS");
        const std::vector<std::uint32_t> motif = x.property(id, "_MOTIF_WM_HINTS", motifType);
        QVERIFY2(motif.size() == MotifFields, showing);
        QCOMPARE(motif[MotifFlags] & (FunctionsGiven | DecorationsGiven), FunctionsGiven | DecorationsGiven);
        QCOMPARE(motif[MotifFunctions] & (FunctionAll | FunctionMove | FunctionResize | FunctionMaximize), 0u);
        QCOMPARE(motif[MotifFunctions] & FunctionClose, FunctionClose);
        QCOMPARE(motif[MotifDecorations], 0u);

        const std::vector<std::uint32_t> sizes = x.property(id, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
        QVERIFY2(sizes.size() > MaximumHeight, showing);
        QCOMPARE(sizes[SizeFlags] & (MinimumGiven | MaximumGiven), MinimumGiven | MaximumGiven);
        QCOMPARE(ui::Size(int(sizes[MinimumWidth]), int(sizes[MinimumHeight])), device);
        QCOMPARE(ui::Size(int(sizes[MaximumWidth]), int(sizes[MaximumHeight])), device);

        // The window manager's answer, once it manages the window: the
        // functions it took from the hints. Closing, which they give, shows
        // that it read them.
        std::vector<std::uint32_t> allowed;
        QVERIFY2(QTest::qWaitFor([&] {
                     allowed = x.property(id, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM);
                     return !allowed.empty();
                 }),
                 "the window manager listed no allowed actions");
        const auto lists = [&](const char* action) {
            return std::find(allowed.begin(), allowed.end(), x.atom(action)) != allowed.end();
        };
        QVERIFY(lists("_NET_WM_ACTION_CLOSE"));
        QVERIFY2(!lists("_NET_WM_ACTION_MOVE"), showing);
        QVERIFY2(!lists("_NET_WM_ACTION_RESIZE"), showing);
        QVERIFY2(!lists("_NET_WM_ACTION_MAXIMIZE_HORZ") && !lists("_NET_WM_ACTION_MAXIMIZE_VERT"), showing);

        // Withdrawn, the window keeps the last answer: gone, the one that
        // comes at the next showing is new.
        form.hide();
        x.erase(id, "_NET_WM_ALLOWED_ACTIONS");
    }
}

TAMSEL_QTEST_MAIN(TestQtWindowManager)
#include "tst_qtwindowmanager.moc"
