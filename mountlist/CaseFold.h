#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mountlist {

// The one comparison of names the system uses: two names are equal when they
// are equal byte for byte, lengths included, after every byte from a to z has
// been replaced by its capital. Every other byte, letters outside a to z
// included, is compared unchanged.

constexpr unsigned char FoldByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// The bytes of two names of the same size, compared as EqualNoCase does.
bool EqualNoCaseSameSize(const char* a, const char* b, std::size_t size);

// Inline, so that the common answer for names of different sizes costs no
// call: the merge compares every entry with the required names.
inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && EqualNoCaseSameSize(a.data(), b.data(), a.size());
}

// Orders names alphabetically without regard to case: by their folded bytes,
// and, where those are equal, by their raw bytes, so that "A.pod" comes
// before "a.pod" and the order never depends on the order of the input.
bool LessNoCase(std::string_view a, std::string_view b);

std::string FoldCase(std::string_view name);

// A hash of a name that names equal without regard to case share.
struct NoCaseHash {
    std::size_t operator()(std::string_view name) const noexcept;
};

// Zeroed slots of an index. A table of megabytes is placed, where the
// platform offers it, in 2 MB pages: its lookups land anywhere in it, and in
// 4 KB pages each would first wait for the processor to find the page,
// which at 1,000,000 names cost the merge a third of its time.
class SlotTable {
public:
    SlotTable() = default;
    explicit SlotTable(std::size_t count);
    SlotTable(SlotTable&& other) noexcept { swap(other); }
    SlotTable& operator=(SlotTable&& other) noexcept
    {
        SlotTable(std::move(other)).swap(*this);
        return *this;
    }
    ~SlotTable();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::uint64_t& operator[](std::size_t i) { return m_data[i]; }
    const std::uint64_t& operator[](std::size_t i) const { return m_data[i]; }
    const std::uint64_t* begin() const { return m_data; }
    const std::uint64_t* end() const { return m_data + m_size; }

private:
    void swap(SlotTable& other) noexcept;

    std::uint64_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0; // bytes mapped for the table alone; 0: from the heap
};

// A set of names compared without regard to case, held as indices into a
// table the caller owns (nameAt(i) gives the name of index i). With 100,000
// archives a node-based hash set costs a heap node and a cache miss per name;
// this keeps 8 bytes a slot in one array, at least two slots a name, and a
// lookup reads one or two slots and compares one name. Each slot keeps 32 bits
// of the hash, so most mismatches never touch the name and growing needs no
// names at all.
class NoCaseIndex {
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
            __builtin_prefetch(&m_slots[hash & m_mask]);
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
            if (static_cast<std::uint32_t>(slot >> 32) == hash && EqualNoCase(nameAt(index), name))
                return index;
        }
    }

    // Stores the index under the name unless an equal name is there already.
    // Returns the index now stored under the name: this one, or the earlier.
    template <class NameAt>
    std::uint32_t insert(std::string_view name, std::uint32_t index, const NameAt& nameAt)
    {
        return insert(name, hashOf(name), index, nameAt);
    }
    // The same, for a name whose hash is known (and whose slot may have been
    // prefetched: see hashOf).
    template <class NameAt>
    std::uint32_t insert(std::string_view name, std::uint32_t hash, std::uint32_t index, const NameAt& nameAt)
    {
        if ((m_size + 1) * 2 > m_slots.size())
            grow((m_size + 1) * 2);
        std::size_t at = hash & m_mask;
        for (;; at = (at + 1) & m_mask) {
            const std::uint64_t slot = m_slots[at];
            if (slot == 0)
                break;
            const auto stored = static_cast<std::uint32_t>(slot) - 1;
            if (static_cast<std::uint32_t>(slot >> 32) == hash && EqualNoCase(nameAt(stored), name))
                return stored;
        }
        m_slots[at] = (std::uint64_t { hash } << 32) | (std::uint64_t { index } + 1);
        ++m_size;
        return index;
    }

private:
    void grow(std::size_t slots);

    SlotTable m_slots; // 0: empty; else hash << 32 | (index + 1)
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

} // namespace mountlist
