#include "CaseFold.h"

#include <cstdint>
#include <cstring>

namespace mountlist {

namespace {

// Eight bytes at a time: the listing sort and every index lookup compare
// names, and byte-at-a-time folding was the sort's whole cost. Each byte of
// the word is folded as foldByte does: only bytes from a to z change.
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
        // Written out, with no loop and no test of n: the pattern that GCC
        // and Clang compile to one load and, on a little-endian processor,
        // one byte swap, with no builtin to ask for it.
        const auto* b = reinterpret_cast<const unsigned char*>(p);
        return (std::uint64_t { b[0] } << 56) | (std::uint64_t { b[1] } << 48) | (std::uint64_t { b[2] } << 40)
            | (std::uint64_t { b[3] } << 32) | (std::uint64_t { b[4] } << 24) | (std::uint64_t { b[5] } << 16)
            | (std::uint64_t { b[6] } << 8) | std::uint64_t { b[7] };
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i)
        word = (word << 8) | (i < n ? static_cast<unsigned char>(p[i]) : 0u);
    return word;
}

// Up to eight bytes from p as one word, for equality and hashing alone:
// every byte lands in the word, in an order fixed by n.
std::uint64_t loadShort(const char* p, std::size_t n)
{
    if (n >= 4) {
        std::uint32_t first;
        std::uint32_t last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        return (std::uint64_t { first } << 32) | last;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i)
        word = (word << 8) | static_cast<unsigned char>(p[i]);
    return word;
}

} // namespace

bool equalNoCaseSameSize(const char* a, const char* b, std::size_t size)
{
    // Folding works on each byte alone, so equality needs no byte order,
    // and a last partial word is read as the eight bytes that end the name,
    // overlapping bytes already found equal, instead of byte by byte.
    auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    };
    auto same = [](std::uint64_t x, std::uint64_t y) { return x == y || foldWord(x) == foldWord(y); };
    if (size < 8)
        return foldWord(loadShort(a, size)) == foldWord(loadShort(b, size));
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        if (!same(word(a + i), word(b + i)))
            return false;
    }
    return size % 8 == 0 || same(word(a + size - 8), word(b + size - 8));
}

bool lessNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    auto differ = [&](std::size_t i, std::size_t n, bool& less) {
        const std::uint64_t x = foldWord(loadWord(a.data() + i, n));
        const std::uint64_t y = foldWord(loadWord(b.data() + i, n));
        less = x < y;
        return x != y;
    };
    bool less = false;
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        if (differ(i, 8, less))
            return less;
    }
    // The rest as the eight bytes that end the common part: the bytes it
    // shares with the word before are equal, so the order is the new bytes'.
    if (i < common && (common >= 8 ? differ(common - 8, 8, less) : differ(0, common, less)))
        return less;
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::size_t NoCaseHash::operator()(std::string_view name) const noexcept
{
    // Eight folded bytes at a time, the last partial word read as the eight
    // bytes that end the name (names of one size take the same words), each
    // word mixed in by a multiply, and the whole avalanched at the end, since
    // the index takes its slot from the low bits. Byte at a time, the hash
    // was a fifth of the merge's cost.
    constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
    const char* p = name.data();
    const std::size_t size = name.size();
    std::uint64_t hash = size * Multiplier;
    auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ foldWord(word)) * Multiplier;
        hash ^= hash >> 29;
    };
    if (size < 8) {
        mix(loadShort(p, size));
    } else {
        std::uint64_t word;
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            std::memcpy(&word, p + i, 8);
            mix(word);
        }
        if (size % 8 != 0) {
            std::memcpy(&word, p + size - 8, 8);
            mix(word);
        }
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 33;
    return static_cast<std::size_t>(hash);
}

} // namespace mountlist
