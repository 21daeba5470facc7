#pragma once

#include "Prefetch.h"
#include "CaseFold.h"
#include "LargePageSlots.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mountlist {

// A hash index of names compared without regard to case (open addressing,
// linear probing), which holds indices into a table the caller owns
// (nameAt(i) gives the name of index i) instead of names. With 100,000
// archives a node-based hash set costs a heap node and a cache miss per name;
// this keeps 8 bytes a slot in one array, at least two slots a name, and a
// lookup reads one or two slots and compares one name. Each slot keeps 32 bits
// of the hash, so most mismatches never touch the name and growing needs no
// names at all.
class NoCaseHashIndex {
public:
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    // Room for this many names without growing.
    void reserve(std::size_t names);

    // The index stored under a name equal to this one, or None.
    template <class NameAt>
    std::uint32_t find(std::string_view name, const NameAt& nameAt) const
    {
        return find(name, hashOf(name), nameAt);
    }

    // The same, for a name whose hash is known. A caller with many names to
    // look up can take their hashes and prefetch their slots a few names
    // ahead, so that the lookups do not wait on memory one after the other.
    static std::uint32_t hashOf(std::string_view name)
    {
        const std::size_t hash = NoCaseHash {}(name);
        return static_cast<std::uint32_t>(hash ^ (static_cast<std::uint64_t>(hash) >> 32));
    }
    void prefetch(std::uint32_t hash) const
    {
        if (!m_slots.empty())
            Prefetch(&m_slots[hash & m_mask]);
    }
    // The second step of such a pipeline, once the slot has arrived: hands
    // the index whose hash matches to touch, so that the caller can fetch
    // that name ahead of the lookup too, the one read that prefetching the
    // slot leaves waiting on memory.
    template <class Touch>
    void prefetchMatch(std::uint32_t hash, const Touch& touch) const
    {
        if (m_slots.empty())
            return;
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const std::uint64_t slot = m_slots[at];
            if (slot == 0)
                return;
            if (static_cast<std::uint32_t>(slot >> 32) == hash) {
                touch(static_cast<std::uint32_t>(slot) - 1);
                return;
            }
        }
    }
    template <class NameAt>
    std::uint32_t find(std::string_view name, std::uint32_t hash, const NameAt& nameAt) const
    {
        if (m_slots.empty())
            return None;
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const std::uint64_t slot = m_slots[at];
            if (slot == 0)
                return None;
            const auto index = static_cast<std::uint32_t>(slot) - 1;
            if (static_cast<std::uint32_t>(slot >> 32) == hash && equalNoCase(nameAt(index), name))
                return index;
        }
    }

    // Stores the index under the name unless an equal name is there already.
    // Returns the index now stored under the name: this one, or the earlier.
    template <class NameAt>
    std::uint32_t insert(std::string_view name, std::uint32_t index, const NameAt& nameAt)
    {
        const std::uint32_t hash = hashOf(name);
        if ((m_size + 1) * 2 > m_slots.size())
            grow((m_size + 1) * 2);
        std::size_t at = hash & m_mask;
        for (;; at = (at + 1) & m_mask) {
            const std::uint64_t slot = m_slots[at];
            if (slot == 0)
                break;
            const auto stored = static_cast<std::uint32_t>(slot) - 1;
            if (static_cast<std::uint32_t>(slot >> 32) == hash && equalNoCase(nameAt(stored), name))
                return stored;
        }
        m_slots[at] = (std::uint64_t { hash } << 32) | (std::uint64_t { index } + 1);
        ++m_size;
        return index;
    }

private:
    void grow(std::size_t slots);

    LargePageSlots m_slots; // 0: empty; else hash << 32 | (index + 1)
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

} // namespace mountlist
