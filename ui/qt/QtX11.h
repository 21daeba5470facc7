#pragma once

class QWidget;

namespace ui::qt {

// Tells the X window manager that a form's window stays where it is and as
// large as it is, in the hints window managers read: the Motif hints'
// functions without moving, resizing or maximising, and no decoration. Qt
// writes those hints itself from the window's flags whenever it makes the
// window, and no flag of its own takes moving away, so this rewrites them
// after Qt, each time the window is made anew (QEvent::WinIdChange), before
// it is mapped. The size hints need nothing: Qt gives a window of fixed size
// the same minimum and maximum. Does nothing on any platform but xcb.
//
// The window manager's answer, _NET_WM_ALLOWED_ACTIONS, is its own to write
// (Extended Window Manager Hints): a window manager reads its functions from
// these hints and lists what it then allows there.
void keepInPlace(QWidget& window);

} // namespace ui::qt
