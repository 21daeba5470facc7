/*
 * Enlarges the slot table, ahead of inserts or during them, and moves the stored slots over.
 */
#include "NoCaseHashIndex.h"

#include <utility>

namespace mountlist {

void NoCaseHashIndex::reserve(std::size_t names)
{
    if (names * 2 > m_slots.size())
        grow(names * 2);
}

void NoCaseHashIndex::grow(std::size_t slots)
{
    std::size_t capacity = 16;
    // Doubling keeps the capacity a power of two, which m_mask needs: 200 slots asked for give
    // 256, mask 255.
    while (capacity < slots)
        capacity *= 2;
    if (capacity <= m_slots.size())
        return;
    LargePageSlots old = std::move(m_slots);
    m_slots = LargePageSlots(capacity);
    m_mask = capacity - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0)
            continue;
        std::size_t at = static_cast<std::uint32_t>(slot >> 32) & m_mask;
        // Stored names already differ, so the first free slot will do without comparing.
        while (m_slots[at] != 0)
            at = (at + 1) & m_mask;
        m_slots[at] = slot;
    }
}

} // namespace mountlist
