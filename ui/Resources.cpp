#include "ui/Resources.h"

#include "ui/Platform.h"

namespace ui {

std::optional<std::string> addFontResource(FontResource font)
{
    const std::string_view bytes = platform::resourceBytes(font.name);
    if (bytes.empty())
        return std::nullopt;
    return platform::addFont(bytes);
}

} // namespace ui
