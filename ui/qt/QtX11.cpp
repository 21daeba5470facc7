// The only file of the Qt backend that speaks to the X server itself.

#include "ui/qt/QtX11.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace ui::qt {
namespace {

// The Motif window manager's hints, as window managers still read them
// (_MOTIF_WM_HINTS: five 32-bit fields).
constexpr std::uint32_t FunctionsGiven = 1u << 0;
constexpr std::uint32_t DecorationsGiven = 1u << 1;
constexpr std::uint32_t FunctionMinimize = 1u << 3;
constexpr std::uint32_t FunctionClose = 1u << 5;

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name, std::size_t length)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(length), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

void keepInPlace(QWidget& window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    if (!connection || id == XCB_WINDOW_NONE)
        return;
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    const xcb_atom_t hints = internedAtom(connection, name, sizeof name - 1);
    if (hints == XCB_ATOM_NONE)
        return;
    // Minimising and closing stay the user's: the task bar still shows the
    // windows, and a window manager's close asks the form, which decides.
    const std::array<std::uint32_t, 5> motif = {FunctionsGiven | DecorationsGiven, FunctionMinimize | FunctionClose,
                                                0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hints, hints, 32, motif.size(), motif.data());
    xcb_flush(connection);
}

} // namespace ui::qt
