#include "CaseFold.h"

#include <cstdint>

namespace mountlist {

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool LessNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = FoldByte(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldByte(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::string FoldCase(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    return folded;
}

std::size_t NoCaseHash::operator()(std::string_view name) const noexcept
{
    // FNV-1a over the folded bytes.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= FoldByte(static_cast<unsigned char>(c));
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

void NoCaseIndex::reserve(std::size_t names)
{
    if (names * 2 > m_slots.size())
        grow(names * 2);
}

void NoCaseIndex::grow(std::size_t slots)
{
    std::size_t capacity = 16;
    while (capacity < slots)
        capacity *= 2;
    if (capacity <= m_slots.size())
        return;
    std::vector<std::uint64_t> old = std::move(m_slots);
    m_slots.assign(capacity, 0);
    m_mask = capacity - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0)
            continue;
        std::size_t at = static_cast<std::uint32_t>(slot >> 32) & m_mask;
        while (m_slots[at] != 0)
            at = (at + 1) & m_mask;
        m_slots[at] = slot;
    }
}

} // namespace mountlist
