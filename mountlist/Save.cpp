#include "Save.h"

#include "GameFolder.h"
#include "PodListFile.h"

namespace mountlist {

void saveMountList(const MountList& list, FileSystem& fs, const std::string& loadedFrom)
{
    GameFolder folder(fs);
    const SaveSelection selection = SelectForSave(list, folder);
    // Replace the pod.ini the game reads, whatever its letter case; create
    // one only if it has gone since the load.
    const std::string path = folder.resolveFile(PodListFileName).value_or(loadedFrom);
    writePodList(fs, path, selection.Names);
}

void saveMountList(const LoadedMountList& loaded, FileSystem& fs)
{
    if (!loaded.PodListRead)
        return;
    saveMountList(loaded.List, fs, loaded.PodListPath);
}

} // namespace mountlist
