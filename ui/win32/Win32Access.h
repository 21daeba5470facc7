#pragma once

// The windows behind the layer's elements, for those that drive the Win32
// backend from outside: its tests. The program never needs them.

#include "ui/Form.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"
#include "ui/win32/Win32Application.h"
#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Form.h"
#include "ui/win32/Win32Picture.h"
#include "ui/win32/Win32StringGrid.h"

namespace ui::win32 {

inline HWND window(const Form& form)
{
    return static_cast<Win32FormDriver&>(form.driver()).handle();
}

inline HWND window(const StringGrid& grid)
{
    return static_cast<Win32StringGridDriver&>(grid.driver()).window().handle();
}

// Where the grid's client area starts in the element's coordinates.
inline Point clientOrigin(const StringGrid& grid)
{
    return static_cast<Win32StringGridDriver&>(grid.driver()).window().clientOrigin();
}

// Gives a picture a bitmap made on the spot instead of one of the program's.
inline void setBitmapFile(const Picture& picture, std::string_view file)
{
    static_cast<Win32PictureDriver&>(picture.driver()).setBitmapFile(file);
}

inline HWND applicationWindow()
{
    return ApplicationWindow::instance() ? ApplicationWindow::instance()->handle() : nullptr;
}

} // namespace ui::win32
