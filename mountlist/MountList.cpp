#include "MountList.h"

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

std::string_view mountedMark(bool mounted)
{
    return mounted ? MountedYes : MountedNo;
}

bool isRequiredPod(std::string_view name)
{
    for (std::string_view required : RequiredPods) {
        if (equalNoCase(name, required))
            return true;
    }
    return false;
}

MountList BuildMountList(GameFolder& folder, std::vector<std::string> names, std::int32_t count)
{
    MountList list;
    auto& entries = list.Entries;

    // The archives to append, found before the entries are made so that the
    // list is allocated once at its final size. On the way, a name that the
    // listing spells exactly as a regular file is known to exist under that
    // very path: the lookup of its path is left for the names that are not.
    // Archives equal to each other without regard to case come one after the
    // other, so only the one before needs comparing.
    std::vector<const std::string*> appended;
    std::vector<bool> listed(names.size());
    const std::string* previous = nullptr;
    folder.forEachPodArchiveNamed(names, listed, [&](const std::string& archive, bool named) {
        const bool seen = named || (previous && equalNoCase(*previous, archive));
        previous = &archive;
        if (!seen)
            appended.push_back(&archive);
    }).require();

    entries.reserve(names.size() + appended.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        PodEntry& entry = entries.emplace_back();
        entry.Name = std::move(names[i]);
        entry.Mounted = true;
        if (isRequiredPod(entry.Name)) {
            entry.TrackName = RequiredFileText;
            entry.HasPodName = true;
        } else {
            entry.TrackName = entry.Name;
            if (listed[i]) {
                entry.HasPodName = true;
            } else if (auto path = folder.resolveFile(entry.Name)) {
                entry.HasPodName = true;
                if (*path != entry.Name)
                    entry.FoundPath = std::move(*path);
            }
        }
    }
    for (const std::string* archive : appended) {
        PodEntry& entry = entries.emplace_back();
        entry.Name = *archive;
        // A listed archive is a regular file of the game folder under this
        // very name, so it passes the existence test without a lookup, and
        // its name is its path. Unless its name holds a backslash, as names
        // on a POSIX disk may (Wine lists them so too): Windows reads that
        // as a separator, so the game, and the save, look for it through a
        // folder.
        if (archive->find('\\') == std::string::npos) {
            entry.HasPodName = true;
        } else if (auto path = folder.resolveFile(entry.Name)) {
            entry.HasPodName = true;
            if (*path != entry.Name)
                entry.FoundPath = std::move(*path);
        }
        entry.TrackName = isRequiredPod(entry.Name) ? std::string(RequiredFileText) : entry.Name;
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
    // A name left out above must be missing, not merely unlisted.
    folder.listing().require();
    return selection;
}

} // namespace mountlist
