#pragma once

// The layer's own small value types: what the program's windows and the backends
// exchange, in the layer's logical pixels (Scale.h) and 8-bit colour
// channels, free of any toolkit.

#include <cstdint>
#include <string>
#include <type_traits>

namespace ui {

struct Point {
    int x = 0;
    int y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
    int width = 0;
    int height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its top-left corner and size; right() and bottom() are the last
// pixel inside it, as VCL's and Qt's inclusive rectangles have them.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width - 1; }
    int bottom() const { return top + height - 1; }
    Point topLeft() const { return {left, top}; }
    Point bottomRight() const { return {right(), bottom()}; }
    Size size() const { return {width, height}; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(Point p) const { return p.x >= left && p.x <= right() && p.y >= top && p.y <= bottom(); }
    // The common part; empty (all zero) when there is none.
    Rect intersected(const Rect& other) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect united(const Rect& other) const;
    bool contains(const Rect& other) const
    {
        return !other.isEmpty() && contains(other.topLeft()) && contains(other.bottomRight());
    }
    Rect translated(Point offset) const { return {left + offset.x, top + offset.y, width, height}; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
};

enum class FontWeight { Regular, Bold };

// A font by family, character height in pixels and weight. The family is the
// name the program asks for, the system's own face of that name, or the one
// the program registered where the system lacks it; the backend draws what
// the family has for the height (Win32: its raster sizes, its successor; Qt:
// its raster sizes), and the stand-in, a face the program carries, where it
// has nothing for it.
struct Font {
    std::string family;
    int pixelHeight = 12;
    FontWeight weight = FontWeight::Regular;
    std::string standIn;

    friend bool operator==(const Font&, const Font&) = default;
};

// The keyboard modifiers held during a mouse event (VCL's TShiftState, as far as
// the program's handlers see it).
enum class ShiftState : unsigned {
    None = 0,
    Shift = 1u << 0,
    Control = 1u << 1,
    Alt = 1u << 2,
};

enum class MouseButton { Left, Right, Middle, Other };

// The buttons held during a mouse move.
enum class MouseButtons : unsigned {
    None = 0,
    Left = 1u << 0,
    Right = 1u << 1,
    Middle = 1u << 2,
};

// Sets of flags: ShiftState and MouseButtons combine with | and are asked
// with has().
template <typename Flags>
concept FlagSet = std::is_same_v<Flags, ShiftState> || std::is_same_v<Flags, MouseButtons>;

template <FlagSet Flags>
constexpr Flags operator|(Flags a, Flags b)
{
    return static_cast<Flags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

template <FlagSet Flags>
constexpr bool has(Flags set, Flags flag)
{
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// The keys the layer's elements answer, and the keys with which tables in
// other programs toggle, open, edit, insert or delete rows (Enter, Space, F2,
// Insert, Delete, + and -), named so that the elements can be seen to leave
// them alone; every other key is Other. Plus and Minus are the keys of those
// characters on the main keyboard and the keypad alike.
enum class Key { Up, Down, PageUp, PageDown, Home, End, Enter, Space, F2, Insert, Delete, Plus, Minus, Other };

// One unit of a wheel's turn: a notch of a classic wheel is WheelNotch units,
// finer wheels and touchpads send parts of one.
inline constexpr int WheelNotch = 120;

inline Rect Rect::intersected(const Rect& other) const
{
    const int l = left > other.left ? left : other.left;
    const int t = top > other.top ? top : other.top;
    const int r = right() < other.right() ? right() : other.right();
    const int b = bottom() < other.bottom() ? bottom() : other.bottom();
    if (r < l || b < t)
        return {};
    return {l, t, r - l + 1, b - t + 1};
}

inline Rect Rect::united(const Rect& other) const
{
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    const int l = left < other.left ? left : other.left;
    const int t = top < other.top ? top : other.top;
    const int r = right() > other.right() ? right() : other.right();
    const int b = bottom() > other.bottom() ? bottom() : other.bottom();
    return {l, t, r - l + 1, b - t + 1};
}

} // namespace ui
