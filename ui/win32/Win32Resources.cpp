#include "ui/win32/Win32Resources.h"

#include "ui/win32/Win32WindowClass.h"

#include <windows.h>

#include <cstdint>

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

std::optional<std::string> fontFamilyName(std::string_view font)
{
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
