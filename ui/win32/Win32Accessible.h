#pragma once

// The reader's tree of a form (ui/Accessibility.h) in MSAA's terms: the form's
// client area is an IAccessible served from WM_GETOBJECT; each node below it
// (an element, a row, a cell) is an IAccessible of its own, made when a
// client asks for it and gone when the client lets it go, so a table of any
// number of rows has objects only for the rows being read. Events go out with
// NotifyWinEvent, naming the node by a child id of the client object that
// its get_accChild answers for every node of the tree.

#include "ui/Accessibility.h"

#include <windows.h>

#include <memory>

namespace ui::win32 {

// The answer to WM_GETOBJECT for the form's window: the client object for
// OBJID_CLIENT, nothing (0) for anything else or when there is no tree.
LRESULT accessibleObject(HWND window, const std::shared_ptr<Accessibility>& tree, WPARAM wParam, LPARAM lParam);

} // namespace ui::win32
