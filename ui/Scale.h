#pragma once

// Between the layer's logical pixels (96 to the inch) and a window's device
// pixels, for the backends whose window system counts in device pixels. Only
// a painter and a window driver use it: the elements never see a device pixel.

#include "ui/Geometry.h"

namespace ui {

// A window's scale: its dots per inch over the layer's 96.
//
// A logical coordinate goes to the nearest device pixel edge, halves up, and
// a rectangle is mapped by its edges, so that rectangles which touch stay
// touching on every device and a one-pixel line is never lost. A device pixel
// goes back to the logical pixel that was painted over it, so that input hits
// what the user sees there. At 96 both are the identity.
class Scale {
public:
    static constexpr int LogicalDpi = 96;

    constexpr Scale() = default;
    // REQUIRES: dpi > 0.
    explicit constexpr Scale(int dpi) : m_dpi(dpi) {}

    constexpr int dpi() const { return m_dpi; }
    constexpr bool isIdentity() const { return m_dpi == LogicalDpi; }

    // The device coordinate of a logical one: round(v * dpi / 96), halves up.
    constexpr int toDevice(int logical) const
    {
        return floorDivide(2LL * logical * m_dpi + LogicalDpi, 2LL * LogicalDpi);
    }
    constexpr Point toDevice(Point p) const { return {toDevice(p.x), toDevice(p.y)}; }
    constexpr Size toDevice(Size s) const { return {toDevice(s.width), toDevice(s.height)}; }
    constexpr Rect toDevice(const Rect& r) const
    {
        const int left = toDevice(r.left);
        const int top = toDevice(r.top);
        return {left, top, toDevice(r.left + r.width) - left, toDevice(r.top + r.height) - top};
    }

    // The logical pixel whose device area holds the device pixel: the largest
    // v with toDevice(v) <= device.
    constexpr int toLogical(int device) const
    {
        // toDevice(v) <= d  <=>  v < (2d + 1) * 96 / (2 * dpi).
        return ceilDivide((2LL * device + 1) * LogicalDpi, 2LL * m_dpi) - 1;
    }
    constexpr Point toLogical(Point p) const { return {toLogical(p.x), toLogical(p.y)}; }
    // The logical pixels that cover a rectangle of device pixels.
    constexpr Rect toLogical(const Rect& r) const
    {
        if (r.width <= 0 || r.height <= 0)
            return {};
        const int left = toLogical(r.left);
        const int top = toLogical(r.top);
        return {left, top, toLogical(r.left + r.width - 1) - left + 1, toLogical(r.top + r.height - 1) - top + 1};
    }
    // A device length in logical pixels, rounded up: a box of that logical
    // length holds the device length wherever it lies.
    constexpr int lengthToLogical(int device) const { return ceilDivide(1LL * device * LogicalDpi, m_dpi); }

private:
    static constexpr int floorDivide(long long a, long long b)
    {
        const long long q = a / b;
        return static_cast<int>(q * b > a ? q - 1 : q);
    }
    static constexpr int ceilDivide(long long a, long long b) { return -floorDivide(-a, b); }

    int m_dpi = LogicalDpi;
};

} // namespace ui
