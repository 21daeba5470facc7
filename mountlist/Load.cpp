#include "Load.h"

#include "IoError.h"
#include "PodListFile.h"
#include "TrackNameProbe.h"

namespace mountlist {

namespace {

const std::string PodListName(PodListFileName);

} // namespace

bool PodListExists(FileSystem& fs)
{
    // The common case costs one stat; only a pod.ini spelled in another
    // letter case needs the folder listed.
    if (fs.kindOf(PodListName) == EntryKind::RegularFile)
        return true;
    GameFolder folder(fs);
    return folder.fileExists(PodListName);
}

MountList LoadMountList(FileSystem& fs)
{
    GameFolder folder(fs);
    const auto path = folder.resolveFile(PodListName);
    if (!path)
        throw IoError(IoCode::FileNotFound);
    PodListContents contents = ReadPodList(fs, *path);
    MountList list = BuildMountList(folder, std::move(contents.Names), contents.Count);
    RunProbePass(folder, list);
    return list;
}

void SaveMountList(const MountList& list, FileSystem& fs)
{
    GameFolder folder(fs);
    const SaveSelection selection = SelectForSave(list, folder);
    // Replace the pod.ini the game reads, whatever its letter case; create
    // one only if it has gone since the load.
    const std::string path = folder.resolveFile(PodListName).value_or(PodListName);
    WritePodList(fs, path, selection.Names);
}

} // namespace mountlist
