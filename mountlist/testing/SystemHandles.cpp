/*
 * Takes a second count of held handles, compares it with the stored one and words any difference
 * as a test failure message, naming handles whose description is new.
 */
#include "SystemHandles.h"

#include <algorithm>

namespace mountlist::testing {

std::string SystemHandles::changed() const
{
    const HeldHandles now = handlesHeldNow();
    for (const HeldHandles* held : {&m_before, &now}) {
        // A negative count means counting failed; described must then hold the reason, since
        // front() needs an element.
        if (held->count < 0)
            return "the process's open files could not be counted: " + held->described.front();
    }
    if (now.count == m_before.count)
        return {};
    const int difference = now.count - m_before.count;
    std::string text = std::to_string(difference > 0 ? difference : -difference)
        + (difference > 0 ? " more" : " fewer") + " held open by the process than before ("
        + std::to_string(m_before.count) + " before, " + std::to_string(now.count) + " after)";
    // The first few name the file; a leak on every read of a large folder
    // would otherwise fill pages.
    constexpr int Named = 8;
    std::string added;
    int newOnes = 0;
    for (const std::string& handle : now.described) {
        if (std::find(m_before.described.begin(), m_before.described.end(), handle) != m_before.described.end())
            continue;
        // Counts past the limit too: with 11 new handles, eight are named and the text ends in
        // "and 3 more".
        if (++newOnes <= Named)
            added += (added.empty() ? "" : ", ") + handle;
    }
    // Without new descriptions, as when handles were only closed, the counts stand alone.
    if (!added.empty())
        text += "; new: " + added + (newOnes > Named ? " and " + std::to_string(newOnes - Named) + " more" : "");
    return text;
}

} // namespace mountlist::testing
