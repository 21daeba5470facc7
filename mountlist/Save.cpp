#include "Save.h"

#include "GameFolder.h"
#include "PodListFile.h"

namespace mountlist {

void saveMountList(const LoadedMountList& loaded, FileSystem& fs)
{
    if (!loaded.PodListRead)
        return;
    GameFolder folder(fs);
    const SaveSelection selection = SelectForSave(loaded.List, folder);
    // Replace the pod.ini the game reads, whatever its letter case; create
    // one only if it has gone since the load.
    const std::string path = folder.resolveFile(PodListFileName).value_or(loaded.PodListPath);
    writePodList(fs, path, selection.Names);
}

} // namespace mountlist
