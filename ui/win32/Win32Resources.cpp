#include "ui/win32/Win32Resources.h"

#include "ui/win32/Win32WindowClass.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ui::win32 {
namespace {

// Big-endian fields of the font file; REQUIRES: offset + width <= data.size().
std::uint32_t read16(std::string_view data, std::size_t offset)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset])) << 8)
         | static_cast<unsigned char>(data[offset + 1]);
}

std::uint32_t read32(std::string_view data, std::size_t offset)
{
    return (read16(data, offset) << 16) | read16(data, offset + 2);
}

// Little-endian fields of a Windows font file (.fon, a 16-bit module);
// nothing when the file is cut short.
std::optional<std::uint32_t> readLittle(std::string_view data, std::size_t offset, std::size_t width)
{
    if (offset > data.size() || width > data.size() - offset)
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(data[offset + i]);
    return value;
}

// Where a Windows font file (.fon, a 16-bit module) holds its first font
// resource: the module's resource table lists the fonts (type 0x8008), each
// a FNT; nothing when the file is none or is cut short.
std::optional<std::size_t> firstRasterFont(std::string_view file)
{
    if (file.substr(0, 2) != "MZ")
        return std::nullopt;
    const auto module = readLittle(file, 0x3C, 4);
    if (!module || file.substr(*module, 2) != "NE")
        return std::nullopt;
    const auto tableOffset = readLittle(file, *module + 0x24, 2);
    if (!tableOffset)
        return std::nullopt;
    const std::size_t table = *module + *tableOffset;
    const auto shift = readLittle(file, table, 2);
    if (!shift || *shift > 16)
        return std::nullopt;
    // Type records (type, count, 4 reserved bytes), each followed by count
    // 12-byte resource records (offset and length in units of 1 << shift, ...).
    for (std::size_t type = table + 2;;) {
        const auto id = readLittle(file, type, 2);
        const auto count = readLittle(file, type + 2, 2);
        if (!id || *id == 0 || !count)
            return std::nullopt;
        if (*id == 0x8008 && *count > 0) {
            const auto start = readLittle(file, type + 8, 2);
            if (!start)
                return std::nullopt;
            return static_cast<std::size_t>(*start) << *shift;
        }
        type += 8 + 12 * static_cast<std::size_t>(*count);
    }
}

// A FNT's face name, which its header points at (dfFace, at 0x69).
std::optional<std::string> rasterFamilyName(std::string_view file)
{
    const auto font = firstRasterFont(file);
    const auto face = font ? readLittle(file, *font + 0x69, 4) : std::nullopt;
    if (!face || *font + *face >= file.size())
        return std::nullopt;
    const std::string_view rest = file.substr(*font + *face);
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos || end == 0)
        return std::nullopt;
    return std::string(rest.substr(0, end));
}

} // namespace

std::string_view resourceBytes(std::string_view name)
{
    const std::wstring wide(name.begin(), name.end()); // resource names are ASCII
    HRSRC found = FindResourceW(moduleInstance(), wide.c_str(), RT_RCDATA);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(moduleInstance(), found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return {static_cast<const char*>(data), SizeofResource(moduleInstance(), found)};
}

std::optional<int> rasterFontCharset(std::string_view fontFile)
{
    // dfCharSet, at 0x55 of the FNT header.
    const auto font = firstRasterFont(fontFile);
    const auto charset = font ? readLittle(fontFile, *font + 0x55, 1) : std::nullopt;
    if (!charset)
        return std::nullopt;
    return static_cast<int>(*charset);
}

std::optional<std::string> fontFamilyName(std::string_view font)
{
    if (font.substr(0, 2) == "MZ")
        return rasterFamilyName(font);
    // The table directory: numTables at 4, 16-byte records from 12 (tag,
    // checksum, offset, length).
    if (font.size() < 12)
        return std::nullopt;
    const std::size_t tableCount = read16(font, 4);
    std::size_t nameTable = 0;
    for (std::size_t i = 0; i < tableCount; ++i) {
        const std::size_t record = 12 + 16 * i;
        if (record + 16 > font.size())
            return std::nullopt;
        if (font.substr(record, 4) == "name")
            nameTable = read32(font, record + 8);
    }
    // The naming table: count at 2, string storage offset at 4, 12-byte name
    // records from 6 (platform, encoding, language, name ID, length, offset).
    if (nameTable == 0 || nameTable + 6 > font.size())
        return std::nullopt;
    const std::size_t count = read16(font, nameTable + 2);
    const std::size_t storage = nameTable + read16(font, nameTable + 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = nameTable + 6 + 12 * i;
        if (record + 12 > font.size())
            return std::nullopt;
        const bool windowsEnglish = read16(font, record) == 3 && read16(font, record + 4) == 0x409;
        if (!windowsEnglish || read16(font, record + 6) != 1)
            continue;
        const std::size_t length = read16(font, record + 8);
        const std::size_t start = storage + read16(font, record + 10);
        if (start + length > font.size())
            return std::nullopt;
        // UTF-16BE; a family name outside the code page's first 256 code points
        // would not survive as the layer's bytes, and this program's have none.
        std::string family;
        for (std::size_t at = start; at + 1 < start + length; at += 2)
            family.push_back(static_cast<char>(read16(font, at) & 0xFF));
        return family;
    }
    return std::nullopt;
}

} // namespace ui::win32
