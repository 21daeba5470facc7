#include "Save.h"

#include "GameFolder.h"
#include "PodListFile.h"

namespace mountlist {

void SaveMountList(const MountList& list, FileSystem& fs, const std::string& loadedFrom)
{
    GameFolder folder(fs);
    const SaveSelection selection = SelectForSave(list, folder);
    // Replace the pod.ini the game reads, whatever its letter case; create
    // one only if it has gone since the load.
    const std::string path = folder.resolveFile(PodListFileName).value_or(loadedFrom);
    WritePodList(fs, path, selection.Names);
}

void SaveMountList(const LoadedMountList& loaded, FileSystem& fs)
{
    if (!loaded.PodListRead)
        return;
    SaveMountList(loaded.List, fs, loaded.PodListPath);
}

} // namespace mountlist
