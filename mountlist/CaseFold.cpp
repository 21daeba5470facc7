#include "CaseFold.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace mountlist {

namespace {

// Eight bytes at a time: the listing sort and every index lookup compare
// names, and byte-at-a-time folding was the sort's whole cost. Each byte of
// the word is folded as FoldByte does: only bytes from a to z change.
std::uint64_t foldWord(std::uint64_t word)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t High = 0x8080808080808080ull;
    const std::uint64_t low7 = word & ~High;
    // High bit of each byte: its low seven bits are at least 'a', at least
    // '{' (one past 'z'); neither sum carries into the next byte.
    const std::uint64_t fromA = low7 + (0x80 - 'a') * Ones;
    const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * Ones;
    const std::uint64_t lower = fromA & ~pastZ & ~word & High;
    return word - (lower >> 2); // 0x80 >> 2 is the 0x20 between the cases
}

// Up to eight bytes from p as one word, the first byte most significant, so
// that words compare as their bytes do; missing bytes are zero.
std::uint64_t loadWord(const char* p, std::size_t n)
{
    if (n == 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8); // one load, where a variable size would call memcpy
        if constexpr (std::endian::native == std::endian::little)
            return __builtin_bswap64(word);
        else
            return word;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i)
        word = (word << 8) | (i < n ? static_cast<unsigned char>(p[i]) : 0u);
    return word;
}

} // namespace

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); i += 8) {
        const std::size_t n = a.size() - i < 8 ? a.size() - i : 8;
        if (foldWord(loadWord(a.data() + i, n)) != foldWord(loadWord(b.data() + i, n)))
            return false;
    }
    return true;
}

bool LessNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; i += 8) {
        const std::size_t n = common - i < 8 ? common - i : 8;
        const std::uint64_t x = foldWord(loadWord(a.data() + i, n));
        const std::uint64_t y = foldWord(loadWord(b.data() + i, n));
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
