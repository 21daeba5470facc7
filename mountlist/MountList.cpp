#include "MountList.h"

#include <array>

namespace mountlist {

namespace {

std::int32_t wrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

const std::string EmptyName;

} // namespace

const std::string& PodEntry::PodName() const
{
    return HasPodName ? Name : EmptyName;
}

std::string_view MountedMark(bool mounted)
{
    return mounted ? MountedYes : MountedNo;
}

bool IsRequiredPod(std::string_view name)
{
    for (std::string_view required : RequiredPods) {
        if (EqualNoCase(name, required))
            return true;
    }
    return false;
}

MountList BuildMountList(GameFolder& folder, std::vector<std::string> names, std::int32_t count)
{
    MountList list;
    auto& entries = list.Entries;

    // The names of pod.ini, indexed case-blind. Archives need no index of
    // their own: the listing is sorted case-blind first, so archives equal to
    // each other without regard to case come one after the other, and only
    // the one before needs comparing.
    // Four slots a name, where two would do: the table is then between an
    // eighth and a quarter full whatever the number of names, instead of
    // between a quarter and a half as its size doubles, so that a lookup
    // that misses (every archive pod.ini does not name) reads about as many
    // slots at 1,000,000 names as at 100,000. The index is gone before the
    // list is made, so the load's peak does not grow.
    NoCaseIndex named;
    named.reserve(2 * names.size());
    auto nameAt = [&names](std::uint32_t i) -> std::string_view { return names[i]; };
    // Each name's slot is fetched a few names before it is filled: once the
    // index outgrows the cache, the inserts would otherwise wait on memory
    // one after another.
    constexpr std::size_t Ahead = 8;
    std::array<std::uint32_t, Ahead> hashes {};
    for (std::size_t i = 0; i < names.size() + Ahead; ++i) {
        if (i >= Ahead) {
            const std::size_t k = i - Ahead;
            named.insert(names[k], hashes[k % Ahead], static_cast<std::uint32_t>(k), nameAt);
        }
        if (i < names.size()) {
            hashes[i % Ahead] = NoCaseIndex::hashOf(names[i]);
            named.prefetch(hashes[i % Ahead]);
        }
    }

    // The archives to append, found before the entries are made so that the
    // list is allocated once at its final size. On the way, a name that some
    // archive spells exactly is known to exist: the existence test, a second
    // lookup in a far larger index, is left for the names that are not.
    std::vector<const std::string*> appended;
    std::vector<bool> listed(names.size());
    const std::string* previous = nullptr;
    auto merge = [&](const std::string& archive, std::uint32_t hash) {
        bool seen = previous && EqualNoCase(*previous, archive);
        if (const std::uint32_t i = named.find(archive, hash, nameAt); i != NoCaseIndex::None) {
            seen = true;
            if (names[i] == archive)
                listed[i] = true;
        }
        previous = &archive;
        if (!seen)
            appended.push_back(&archive);
    };
    // Each archive's slot is fetched two steps of Ahead archives before it is
    // looked at, and the pod.ini name it points to one step before: once the
    // index and the names outgrow the cache, every lookup would otherwise
    // wait on memory in turn, and the merge would slow down faster than it
    // grows.
    struct Pending {
        const std::string* archive;
        std::uint32_t hash;
    };
    std::array<Pending, 2 * Ahead> pending {};
    std::size_t taken = 0;
    auto touchName = [&names](std::uint32_t i) { __builtin_prefetch(&names[i]); };
    folder.forEachPodArchive([&](const std::string& archive) {
        if (taken >= 2 * Ahead) {
            const Pending& due = pending[(taken - 2 * Ahead) % (2 * Ahead)];
            merge(*due.archive, due.hash);
        }
        if (taken >= Ahead)
            named.prefetchMatch(pending[(taken - Ahead) % (2 * Ahead)].hash, touchName);
        Pending& slot = pending[taken++ % (2 * Ahead)];
        slot = {&archive, NoCaseIndex::hashOf(archive)};
        named.prefetch(slot.hash);
    });
    for (std::size_t k = taken > 2 * Ahead ? taken - 2 * Ahead : 0; k < taken; ++k)
        merge(*pending[k % (2 * Ahead)].archive, pending[k % (2 * Ahead)].hash);
    named = {};

    entries.reserve(names.size() + appended.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        PodEntry& entry = entries.emplace_back();
        entry.Name = std::move(names[i]);
        entry.Mounted = true;
        if (IsRequiredPod(entry.Name)) {
            entry.TrackName = RequiredFileText;
            entry.HasPodName = true;
        } else {
            entry.TrackName = entry.Name;
            entry.HasPodName = listed[i] || folder.fileExists(entry.Name);
        }
    }
    for (const std::string* archive : appended) {
        PodEntry& entry = entries.emplace_back();
        entry.Name = *archive;
        // A listed archive is a regular file of the game folder under this
        // very name, so it passes the existence test without a lookup.
        entry.HasPodName = true;
        entry.TrackName = IsRequiredPod(entry.Name) ? std::string(RequiredFileText) : entry.Name;
    }

    list.MountedCount = count;
    list.AvailableCount = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(list.Entries.size()) - static_cast<std::uint32_t>(count));
    return list;
}

void ToggleMounted(MountList& list, std::ptrdiff_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.Entries.size())
        return;
    PodEntry& entry = list.Entries[static_cast<std::size_t>(index)];
    entry.Mounted = !entry.Mounted;
    const std::int32_t step = entry.Mounted ? 1 : -1;
    list.MountedCount = wrapAdd(list.MountedCount, step);
    list.AvailableCount = wrapAdd(list.AvailableCount, -step);
}

SaveSelection SelectForSave(const MountList& list, GameFolder& folder)
{
    SaveSelection selection;
    for (const auto& entry : list.Entries) {
        const std::string& podName = entry.PodName();
        if (entry.Mounted && !podName.empty() && folder.fileExists(podName))
            selection.Names.push_back(podName);
    }
    selection.Count = static_cast<std::int32_t>(selection.Names.size());
    return selection;
}

} // namespace mountlist
