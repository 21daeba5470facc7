#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mountlist {

// The one comparison of names the system uses: two names are equal when they
// are equal byte for byte, lengths included, after every byte from a to z has
// been replaced by its capital. Every other byte, letters outside a to z
// included, is compared unchanged.

constexpr unsigned char FoldByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

bool EqualNoCase(std::string_view a, std::string_view b);

// Orders names alphabetically without regard to case: by their folded bytes,
// and, where those are equal, by their raw bytes, so that "A.pod" comes
// before "a.pod" and the order never depends on the order of the input.
bool LessNoCase(std::string_view a, std::string_view b);

std::string FoldCase(std::string_view name);

// Hash and equality for unordered containers keyed without regard to case.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept;
};

struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return EqualNoCase(a, b); }
};

} // namespace mountlist
