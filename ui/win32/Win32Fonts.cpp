#include "ui/win32/Win32Fonts.h"

#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Handles.h"
#include "ui/win32/Win32Resources.h"

#include <memory>
#include <utility>
#include <vector>

namespace ui::win32 {
namespace {

FontObject makeFont(const Font& font)
{
    LOGFONTW description{};
    description.lfHeight = -font.pixelHeight;
    description.lfWeight = font.weight == FontWeight::Bold ? FW_BOLD : FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = ANTIALIASED_QUALITY;
    const std::wstring family = decoded(font.family);
    family.copy(description.lfFaceName, LF_FACESIZE - 1);
    return FontObject(CreateFontIndirectW(&description));
}

// Fonts the program registered, given back when it ends.
class RegisteredFont {
public:
    explicit RegisteredFont(HANDLE handle) : m_handle(handle) {}
    ~RegisteredFont() { RemoveFontMemResourceEx(m_handle); }
    RegisteredFont(const RegisteredFont&) = delete;
    RegisteredFont& operator=(const RegisteredFont&) = delete;

private:
    HANDLE m_handle;
};

} // namespace

HFONT fontOf(const Font& font)
{
    // A program has a handful of fonts; a list is all the lookup needs.
    static std::vector<std::pair<Font, FontObject>> fonts;
    for (const auto& [known, object] : fonts) {
        if (known == font)
            return object.get();
    }
    fonts.emplace_back(font, makeFont(font));
    return fonts.back().second.get();
}

Size textExtent(const Font& font, std::string_view text)
{
    MemoryContext measure;
    Selection selected(measure.get(), fontOf(font));
    const std::wstring wide = decoded(text);
    SIZE extent{};
    GetTextExtentPoint32W(measure.get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure.get(), &metrics);
    return {extent.cx, metrics.tmHeight};
}

std::optional<std::string> registerFont(std::string_view fontFile)
{
    static std::vector<std::unique_ptr<RegisteredFont>> registered;
    const std::optional<std::string> family = fontFamilyName(fontFile);
    if (!family)
        return std::nullopt;
    DWORD faces = 0;
    // The system copies the bytes; it never writes them.
    HANDLE handle = AddFontMemResourceEx(const_cast<char*>(fontFile.data()), static_cast<DWORD>(fontFile.size()),
                                         nullptr, &faces);
    if (!handle)
        return std::nullopt;
    registered.push_back(std::make_unique<RegisteredFont>(handle));
    return family;
}

} // namespace ui::win32
