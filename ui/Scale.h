#pragma once

// Between the layer's logical pixels (96 to the inch) and a window's device
// pixels. Only the shared painter (ScaledPainter.h) and the window drivers use
// it: the elements never see a device pixel.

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
    // A font at its height on the device: what its text is measured and drawn in.
    Font toDevice(Font font) const
    {
        font.pixelHeight = toDevice(font.pixelHeight);
        return font;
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

// Who puts a window's logical pixels on its device: the layer (the window
// system counts device pixels, as Win32 does) or the window system itself
// (it counts in its own scaled pixels and scales what is drawn, as Qt does).
enum class Scaling { ByLayer, ByWindowSystem };

// A window's one mapping between the layer's logical pixels and what its
// window system counts in, both ways. Where the window system scales, its
// coordinates are the layer's own; a pointer is still mapped from the device
// pixel under it, so that input hits the logical pixel drawn there on every
// backend alike.
class WindowMapping {
public:
    constexpr WindowMapping() = default;
    constexpr WindowMapping(Scaling scaling, Scale density) : m_scaling(scaling), m_density(density) {}

    constexpr Scaling scaling() const { return m_scaling; }
    // The window's density: what its pictures are chosen for.
    constexpr const Scale& density() const { return m_density; }
    // What the layer's painter maps with: the identity where the window
    // system scales what is drawn.
    constexpr Scale paintScale() const { return m_scaling == Scaling::ByLayer ? m_density : Scale(); }

    // Logical pixels in the window system's coordinates.
    constexpr Rect toWindow(const Rect& logical) const { return paintScale().toDevice(logical); }
    constexpr Size toWindow(Size logical) const { return paintScale().toDevice(logical); }
    // An area of the window system's (a paint's dirty area) in the logical
    // pixels that cover it.
    constexpr Rect fromWindow(const Rect& area) const { return paintScale().toLogical(area); }
    // A length measured on the device, in logical pixels that hold it.
    constexpr Size extentFromDevice(Size device) const
    {
        return {m_density.lengthToLogical(device.width), m_density.lengthToLogical(device.height)};
    }
    // The logical pixel under a pointer at (x, y) in the window system's
    // coordinates, which may fall between its pixels where it scales: the
    // device pixel that holds the point, mapped back as every paint maps it.
    Point pointerFromWindow(double x, double y) const
    {
        const double ratio = m_scaling == Scaling::ByLayer ? 1.0 : m_density.dpi() / double(Scale::LogicalDpi);
        // A point given on a device pixel's edge is a whole device pixel,
        // however the window system's division left it.
        const auto devicePixel = [ratio](double v) {
            const double device = v * ratio;
            const double nearest = static_cast<double>(static_cast<long long>(device + (device < 0 ? -0.5 : 0.5)));
            const double edge = (device - nearest < 1e-6 && nearest - device < 1e-6) ? nearest : device;
            const long long down = static_cast<long long>(edge);
            return static_cast<int>(down > edge ? down - 1 : down);
        };
        return m_density.toLogical(Point{devicePixel(x), devicePixel(y)});
    }

private:
    Scaling m_scaling = Scaling::ByLayer;
    Scale m_density;
};

} // namespace ui
