#include "CaseFold.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

bool EqualNoCaseSameSize(const char* a, const char* b, std::size_t size)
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

bool LessNoCase(std::string_view a, std::string_view b)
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

std::string FoldCase(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    return folded;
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

SlotTable::SlotTable(std::size_t count)
    : m_size(count)
{
    if (count == 0)
        return;
    if (count > SIZE_MAX / sizeof(std::uint64_t))
        throw std::bad_alloc();
#if defined(__linux__)
    const std::size_t bytes = count * sizeof(std::uint64_t);
    // Mapped on its own, a whole number of 2 MB pages on a 2 MB boundary,
    // and the kernel asked for large pages there: only a hint, which it may
    // not follow. Anonymous memory comes zeroed.
    constexpr std::size_t Large = std::size_t { 2 } << 20;
    if (bytes >= Large) {
        const std::size_t length = (bytes + Large - 1) / Large * Large;
        void* mapped = ::mmap(nullptr, length + Large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped != MAP_FAILED) {
            const auto at = reinterpret_cast<std::uintptr_t>(mapped);
            const std::uintptr_t aligned = (at + Large - 1) / Large * Large;
            if (aligned > at)
                ::munmap(mapped, aligned - at);
            ::munmap(reinterpret_cast<void*>(aligned + length), Large - (aligned - at));
            ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
            m_data = reinterpret_cast<std::uint64_t*>(aligned);
            m_mapped = length;
            return;
        }
    }
#endif
    m_data = static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t)));
    if (!m_data)
        throw std::bad_alloc();
}

SlotTable::~SlotTable()
{
#if defined(__linux__)
    if (m_mapped != 0) {
        ::munmap(m_data, m_mapped);
        return;
    }
#endif
    std::free(m_data);
}

void SlotTable::swap(SlotTable& other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_mapped, other.m_mapped);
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
    SlotTable old = std::move(m_slots);
    m_slots = SlotTable(capacity);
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
