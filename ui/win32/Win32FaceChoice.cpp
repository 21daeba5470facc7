#include "ui/win32/Win32FaceChoice.h"

#include <algorithm>

namespace ui::win32 {

std::string_view successorOf(std::string_view family)
{
    return family == "MS Sans Serif" ? std::string_view("Microsoft Sans Serif") : std::string_view();
}

bool hasRasterSizeFor(int characterHeight, const SystemFaces& system)
{
    return std::any_of(system.rasterHeights.begin(), system.rasterHeights.end(), [&](int height) {
        return height == characterHeight || height == characterHeight - 1;
    });
}

FaceKind chooseFace(int characterHeight, int designHeight, const SystemFaces& system, bool hasStandIn)
{
    if (hasRasterSizeFor(characterHeight, system))
        return FaceKind::Raster;
    if (system.successor)
        return FaceKind::Successor;
    if (characterHeight != designHeight && hasRasterSizeFor(designHeight, system))
        return FaceKind::ScaledRaster;
    if (system.outline)
        return FaceKind::Outline;
    return hasStandIn ? FaceKind::StandIn : FaceKind::Named;
}

} // namespace ui::win32
