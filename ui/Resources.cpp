#include "ui/Resources.h"

#include "ui/Platform.h"
#include "ui/Scale.h"

#include <unordered_map>

namespace ui {
namespace {

// Every form made decodes its pictures, and a test makes hundreds of forms, so
// each file is decoded once a process. Keyed by the file's bytes, not its
// name, so that a resource replaced under its name is decoded anew. Each
// picture gets pixels of its own, so that what a backend makes of them to
// draw goes with the picture and never outlives the toolkit in this table.
Image decodedOnce(std::string_view file, int dpi)
{
    static std::unordered_map<std::string, Image> decoded;
    auto known = decoded.find(std::string(file));
    if (known == decoded.end())
        known = decoded.emplace(std::string(file), Image::fromBmp(file)).first;
    const Image& image = known->second;
    if (image.isNull())
        return {};
    return Image(image.size(), {image.pixels().begin(), image.pixels().end()}, dpi);
}

} // namespace

std::string pictureCopyName(PictureResource picture, const PictureDensity& density)
{
    std::string name(picture.name);
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    const auto at = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name.size() : dot;
    name.insert(at, density.mark);
    return name;
}

Image loadPicture(PictureResource picture)
{
    Image image = decodedOnce(platform::resourceBytes(picture.name), Scale::LogicalDpi);
    for (const PictureDensity& density : PictureDensities) {
        const std::string name = pictureCopyName(picture, density);
        image = image.withCopy(decodedOnce(platform::resourceBytes(name), density.dpi));
    }
    return image;
}

std::optional<std::string> addFontResource(FontResource font)
{
    const std::string_view bytes = platform::resourceBytes(font.name);
    if (bytes.empty())
        return std::nullopt;
    return platform::addFont(bytes);
}

bool systemHasFontFamily(std::string_view family)
{
    return platform::hasFontFamily(family);
}

} // namespace ui
