#include "LargePageSlots.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mountlist {

LargePageSlots::LargePageSlots(std::size_t count)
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

LargePageSlots::~LargePageSlots()
{
#if defined(__linux__)
    if (m_mapped != 0) {
        ::munmap(m_data, m_mapped);
        return;
    }
#endif
    std::free(m_data);
}

void LargePageSlots::swap(LargePageSlots& other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_mapped, other.m_mapped);
}

} // namespace mountlist
