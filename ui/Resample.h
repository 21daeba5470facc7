#pragma once

// Pictures drawn at a size their pixels were not made for, smoothly: what a
// painter does with the scale that is left once it has taken the picture's
// sharpest copy for the screen (Image::copyFor()).

#include "ui/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

class Image;

// The image resampled to size with a tent filter, widened when it shrinks so
// that every source pixel counts: size.width * size.height pixels, rows top
// first, each 0xAARRGGBB with its colour premultiplied by its alpha, ready for
// blending. Pixels of the transparent colour, when one is given, weigh
// nothing: they add neither colour nor coverage, so no pixel of the result
// takes on any of that colour, only transparency. Empty for the null image
// or an empty size.
std::vector<std::uint32_t> resampledPremultiplied(const Image& image, Size size, std::optional<Colour> transparent);

} // namespace ui
