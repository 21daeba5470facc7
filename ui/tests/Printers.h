#pragma once

// The layer's value types in GoogleTest's failure messages, found through
// argument-dependent lookup.

#include "ui/Geometry.h"

#include <ostream>

namespace ui {

inline std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

inline std::ostream& operator<<(std::ostream& out, const Size& s)
{
    return out << s.width << " x " << s.height;
}

inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << "}";
}

inline std::ostream& operator<<(std::ostream& out, const Colour& c)
{
    return out << "rgb(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

} // namespace ui
