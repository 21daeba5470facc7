#include "ui/Resample.h"

#include "ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace ui {
namespace {

// Premultiplied red, green, blue and alpha, each from 0 to 1.
using Sample = std::array<float, 4>;

// The weights of one target pixel along one axis: source pixels from first
// on, their weights summing to 1.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// For each of targetLength pixels, the source pixels it takes and how much.
std::vector<Taps> tapsFor(int sourceLength, int targetLength)
{
    const double ratio = static_cast<double>(sourceLength) / targetLength;
    // A tent one source pixel wide on each side when enlarging; as wide as a
    // target pixel's footprint when shrinking.
    const double radius = std::max(1.0, ratio);
    std::vector<Taps> all(static_cast<std::size_t>(targetLength));
    for (int t = 0; t < targetLength; ++t) {
        const double centre = (t + 0.5) * ratio - 0.5;
        const int first = std::max(0, static_cast<int>(std::ceil(centre - radius)));
        const int last = std::min(sourceLength - 1, static_cast<int>(std::floor(centre + radius)));
        Taps& taps = all[static_cast<std::size_t>(t)];
        taps.first = first;
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            const double weight = std::max(0.0, 1.0 - std::abs(s - centre) / radius);
            taps.weights.push_back(static_cast<float>(weight));
            sum += weight;
        }
        if (sum <= 0) {
            // Only at an edge, where the tent falls between pixels: the nearest.
            taps.first = std::clamp(static_cast<int>(std::lround(centre)), 0, sourceLength - 1);
            taps.weights.assign(1, 1.0f);
            continue;
        }
        for (float& weight : taps.weights)
            weight = static_cast<float>(weight / sum);
    }
    return all;
}

std::uint8_t toByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(value * 255.0f), 0L, 255L));
}

} // namespace

std::vector<std::uint32_t> resampledPremultiplied(const Image& image, Size size, std::optional<Colour> transparent)
{
    const Size source = image.size();
    if (image.isNull() || size.width <= 0 || size.height <= 0)
        return {};
    const auto index = [](int x, int y, int width) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    };

    std::vector<Sample> pixels(static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height));
    const auto from = image.pixels();
    const std::optional<std::uint32_t> key = transparent ? std::optional(pixelOf(*transparent)) : std::nullopt;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (key && from[i] == *key) {
            pixels[i] = {0, 0, 0, 0};
            continue;
        }
        const Colour c = colourOf(from[i]);
        pixels[i] = {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 1.0f};
    }

    // Across, then down.
    const std::vector<Taps> across = tapsFor(source.width, size.width);
    std::vector<Sample> wide(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(source.height));
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const Taps& taps = across[static_cast<std::size_t>(x)];
            Sample sum{};
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                const Sample& s = pixels[index(taps.first + static_cast<int>(k), y, source.width)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += s[c] * taps.weights[k];
            }
            wide[index(x, y, size.width)] = sum;
        }
    }
    const std::vector<Taps> down = tapsFor(source.height, size.height);
    std::vector<std::uint32_t> result(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y) {
        const Taps& taps = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < size.width; ++x) {
            Sample sum{};
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                const Sample& s = wide[index(x, taps.first + static_cast<int>(k), size.width)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += s[c] * taps.weights[k];
            }
            // Rounding must never leave a colour above its coverage.
            const std::uint8_t alpha = toByte(sum[3]);
            const auto channel = [&](float value) { return std::min(toByte(value), alpha); };
            result[index(x, y, size.width)] = std::uint32_t{alpha} << 24 | std::uint32_t{channel(sum[0])} << 16
                                            | std::uint32_t{channel(sum[1])} << 8 | channel(sum[2]);
        }
    }
    return result;
}

} // namespace ui
