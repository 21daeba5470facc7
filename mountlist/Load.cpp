#include "Load.h"

#include "IoError.h"
#include "PodListFile.h"
#include "TrackNameProbe.h"

namespace mountlist {

namespace {

const std::string PodListName(PodListFileName);

} // namespace

bool podListExists(FileSystem& fs)
{
    // The common case costs one stat; only a pod.ini spelled in another
    // letter case needs the folder listed.
    if (fs.kindOf(PodListName) == EntryKind::RegularFile)
        return true;
    GameFolder folder(fs);
    return folder.fileExists(PodListName);
}

void loadMountList(FileSystem& fs, LoadedMountList& loaded)
{
    GameFolder folder(fs);
    const auto path = folder.resolveFile(PodListName);
    if (!path)
        throw IoError(IoCode::FileNotFound);
    PodListContents contents = readPodList(fs, *path);
    loaded.List = BuildMountList(folder, std::move(contents.Names), contents.Count);
    loaded.PodListRead = true;
    loaded.PodListPath = *path;
    runProbePass(fs, loaded.List);
}

} // namespace mountlist
