#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace mountlist {

// A fixed number of 64-bit slots, all zero at first: the storage of
// NoCaseHashIndex. A table of megabytes is placed, on Linux, in 2 MB pages
// (mmap and madvise, the one platform call outside the file layer): its
// lookups land anywhere in it, and in 4 KB pages each would first wait for
// the processor to find the page, which at 1,000,000 names cost the merge a
// third of its time. Smaller tables, and every table elsewhere, come from
// the heap.
class LargePageSlots {
public:
    LargePageSlots() = default;
    explicit LargePageSlots(std::size_t count);
    LargePageSlots(LargePageSlots&& other) noexcept { swap(other); }
    LargePageSlots& operator=(LargePageSlots&& other) noexcept
    {
        LargePageSlots(std::move(other)).swap(*this);
        return *this;
    }
    ~LargePageSlots();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::uint64_t& operator[](std::size_t i) { return m_data[i]; }
    const std::uint64_t& operator[](std::size_t i) const { return m_data[i]; }
    const std::uint64_t* begin() const { return m_data; }
    const std::uint64_t* end() const { return m_data + m_size; }

private:
    void swap(LargePageSlots& other) noexcept;

    std::uint64_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0; // bytes mapped for the table alone; 0: from the heap
};

} // namespace mountlist
