#pragma once

#include "FileSystem.h"
#include "Load.h"

namespace mountlist {

// The save of what a window holds: selects the mounted entries whose files
// exist now and writes them to pod.ini (see replaceContent), in whatever
// letter case the folder spells it; where the folder cannot say (it may not
// be read), to the file the load read. Throws IoError, also when the game
// folder cannot be listed for another reason than a refusal: a disk error
// must not pass for missing archives.
//
// A list that no load could read from pod.ini holds nothing of the player's:
// writing it would replace their list with an empty one, so then nothing is
// written at all and pod.ini stays as it was.
void saveMountList(const LoadedMountList& loaded, FileSystem& fs);

} // namespace mountlist
