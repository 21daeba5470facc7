#include "ui/win32/Win32Fonts.h"

#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Handles.h"
#include "ui/win32/Win32Resources.h"

#include <map>
#include <memory>
#include <vector>

namespace ui::win32 {
namespace {

// A family in any character set, all that a search of the system's faces
// reads. Font names are ASCII, the program's and the system's alike.
LOGFONTW named(std::string_view family)
{
    LOGFONTW description{};
    description.lfCharSet = DEFAULT_CHARSET;
    std::wstring(family.begin(), family.end()).copy(description.lfFaceName, LF_FACESIZE - 1);
    return description;
}

LOGFONTW describe(std::string_view family, int characterHeight, FontWeight weight)
{
    LOGFONTW description = named(family);
    description.lfHeight = -characterHeight;
    description.lfWeight = weight == FontWeight::Bold ? FW_BOLD : FW_NORMAL;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = ANTIALIASED_QUALITY;
    return description;
}

FontObject makeFont(const Font& font, FaceKind kind, int characterHeight)
{
    LOGFONTW description;
    switch (kind) {
    case FaceKind::Raster:
    case FaceKind::ScaledRaster:
        description = describe(font.family, characterHeight, font.weight);
        // The raster face, also where an outline face has the same name.
        description.lfOutPrecision = OUT_RASTER_PRECIS;
        description.lfQuality = DEFAULT_QUALITY;
        break;
    case FaceKind::Successor:
        description = describe(successorOf(font.family), characterHeight, font.weight);
        break;
    case FaceKind::Outline:
        description = describe(font.family, characterHeight, font.weight);
        description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        break;
    case FaceKind::StandIn:
        description = describe(font.standIn, characterHeight, font.weight);
        break;
    case FaceKind::Named:
        description = describe(font.family, characterHeight, font.weight);
        break;
    }
    return FontObject(CreateFontIndirectW(&description));
}

int CALLBACK collectFace(const LOGFONTW*, const TEXTMETRICW* metrics, DWORD type, LPARAM context)
{
    auto& faces = *reinterpret_cast<SystemFaces*>(context);
    if (type & RASTER_FONTTYPE) {
        const int height = static_cast<int>(metrics->tmHeight - metrics->tmInternalLeading);
        // Nothing may be thrown through the system's call-back.
        try {
            faces.rasterHeights.push_back(height);
        } catch (...) {
            return FALSE;
        }
    } else if (!(type & DEVICE_FONTTYPE)) {
        faces.outline = true;
    }
    return TRUE;
}

int CALLBACK anyFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM context)
{
    *reinterpret_cast<bool*>(context) = true;
    return FALSE;
}

SystemFaces askSystem(std::string_view family)
{
    SystemFaces faces;
    MemoryContext screen;
    LOGFONTW wanted = named(family);
    EnumFontFamiliesExW(screen.get(), &wanted, collectFace, reinterpret_cast<LPARAM>(&faces), 0);
    if (const std::string_view successor = successorOf(family); !successor.empty()) {
        LOGFONTW next = named(successor);
        EnumFontFamiliesExW(screen.get(), &next, anyFace, reinterpret_cast<LPARAM>(&faces.successor), 0);
    }
    return faces;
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

// What the system was asked of each family, and the fonts made from the
// answers: both are asked anew once the program registers a face, which may
// change the answers.
std::map<std::string, SystemFaces, std::less<>>& askedFaces()
{
    static std::map<std::string, SystemFaces, std::less<>> asked;
    return asked;
}

struct MadeFont {
    Font font; // the layer's, its height logical
    int height; // the device's character height
    FaceKind kind;
    FontObject object;
};

// A program has a handful of fonts at a density or two; a list is all the
// lookup needs.
std::vector<MadeFont>& madeFonts()
{
    static std::vector<MadeFont> fonts;
    return fonts;
}

const MadeFont& madeFontOf(const Font& font, const Scale& scale)
{
    const int height = scale.toDevice(font.pixelHeight);
    for (const MadeFont& made : madeFonts()) {
        if (made.height == height && made.font == font)
            return made;
    }
    const FaceKind kind = chooseFace(height, font.pixelHeight, systemFaces(font.family), !font.standIn.empty());
    const int drawnHeight = kind == FaceKind::ScaledRaster ? font.pixelHeight : height;
    return madeFonts().emplace_back(MadeFont{font, height, kind, makeFont(font, kind, drawnHeight)});
}

} // namespace

const SystemFaces& systemFaces(std::string_view family)
{
    auto& asked = askedFaces();
    if (const auto found = asked.find(family); found != asked.end())
        return found->second;
    return asked.emplace(std::string(family), askSystem(family)).first->second;
}

HFONT fontOf(const Font& font, const Scale& scale)
{
    return madeFontOf(font, scale).object.get();
}

bool enlargedOn(const Font& font, const Scale& scale)
{
    return madeFontOf(font, scale).kind == FaceKind::ScaledRaster;
}

Size textExtent(const Font& font, std::string_view text, const Scale& scale)
{
    MemoryContext measure;
    Selection selected(measure.get(), fontOf(font, scale));
    const std::wstring wideText = decoded(text);
    SIZE extent{};
    GetTextExtentPoint32W(measure.get(), wideText.c_str(), static_cast<int>(wideText.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure.get(), &metrics);
    if (enlargedOn(font, scale))
        return {scale.toDevice(static_cast<int>(extent.cx)), scale.toDevice(static_cast<int>(metrics.tmHeight))};
    return {extent.cx, metrics.tmHeight};
}

std::optional<std::string> registerFont(std::string_view fontFile)
{
    static std::vector<std::unique_ptr<RegisteredFont>> registered;
    const std::optional<std::string> family = fontFamilyName(fontFile);
    if (!family)
        return std::nullopt;
    // A raster font draws the characters of one code page: the system's
    // texts in another would come out as the wrong letters.
    if (const std::optional<int> charset = rasterFontCharset(fontFile)) {
        CHARSETINFO system{};
        if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(GetACP())), &system, TCI_SRCCODEPAGE)
            || static_cast<int>(system.ciCharset) != *charset)
            return std::nullopt;
    }
    DWORD faces = 0;
    // The system copies the bytes; it never writes them.
    HANDLE handle = AddFontMemResourceEx(const_cast<char*>(fontFile.data()), static_cast<DWORD>(fontFile.size()),
                                         nullptr, &faces);
    if (!handle)
        return std::nullopt;
    registered.push_back(std::make_unique<RegisteredFont>(handle));
    // The system's answers may now name the new face: asked again at the
    // next use. Fonts are registered before any window paints.
    askedFaces().clear();
    madeFonts().clear();
    return family;
}

} // namespace ui::win32
