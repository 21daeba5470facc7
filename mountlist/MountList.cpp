#include "MountList.h"

#include <unordered_set>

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

MountList BuildMountList(GameFolder& folder, const std::vector<std::string>& names, std::int32_t count)
{
    const std::vector<std::string> archives = folder.podArchives();

    MountList list;
    // Reserved up front: the set below keeps views of the entries' names.
    list.Entries.reserve(names.size() + archives.size());
    std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual> known;
    known.reserve(names.size() + archives.size());

    for (const auto& name : names) {
        PodEntry& entry = list.Entries.emplace_back();
        entry.Name = name;
        entry.Mounted = true;
        known.insert(entry.Name);
    }
    for (const auto& archive : archives) {
        if (known.contains(archive))
            continue;
        PodEntry& entry = list.Entries.emplace_back();
        entry.Name = archive;
        known.insert(entry.Name);
    }

    for (auto& entry : list.Entries) {
        if (IsRequiredPod(entry.Name)) {
            entry.TrackName = RequiredFileText;
            entry.HasPodName = true;
        } else {
            entry.TrackName = entry.Name;
            entry.HasPodName = folder.fileExists(entry.Name);
        }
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
