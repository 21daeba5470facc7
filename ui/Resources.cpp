#include "ui/Resources.h"

#include "ui/Platform.h"

namespace ui {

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
    Image image = Image::fromBmp(platform::resourceBytes(picture.name));
    for (const PictureDensity& density : PictureDensities) {
        const std::string name = pictureCopyName(picture, density);
        image = image.withCopy(Image::fromBmp(platform::resourceBytes(name), density.dpi));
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

} // namespace ui
