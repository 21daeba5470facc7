#pragma once

#include <cstddef>
#include <string_view>

namespace mountlist {

// The one comparison of names the system uses: two names are equal when they
// are equal byte for byte, lengths included, after every byte from a to z has
// been replaced by its capital. Every other byte, letters outside a to z
// included, is compared unchanged.

constexpr unsigned char foldByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// The bytes of two names of the same size, compared as equalNoCase does.
bool equalNoCaseSameSize(const char* a, const char* b, std::size_t size);

// Inline, so that the common answer for names of different sizes costs no
// call: the merge compares every entry with the required names.
inline bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && equalNoCaseSameSize(a.data(), b.data(), a.size());
}

// Orders names alphabetically without regard to case: by their folded bytes,
// and, where those are equal, by their raw bytes, so that "A.pod" comes
// before "a.pod" and the order never depends on the order of the input.
bool lessNoCase(std::string_view a, std::string_view b);

// A hash of a name that names equal without regard to case share.
struct NoCaseHash {
    std::size_t operator()(std::string_view name) const noexcept;
};

} // namespace mountlist
