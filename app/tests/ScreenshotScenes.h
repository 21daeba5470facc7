#pragma once

// The game folders the screenshot tests show, the same on every platform, so
// that each backend's pictures of them can be kept and compared pixel for
// pixel from one change to the next.

#include "fixtures/Fixtures.h"

#include <string>
#include <utility>
#include <vector>

namespace screenshots {

// Twelve entries, more than the table shows at once: required pods present and
// missing, a name whose archive is gone, readable and unreadable archives.
inline void makeDemoFolder(const fixtures::TempFolder& folder)
{
    folder.write("pod.ini", fixtures::makePodList("4", {"music.pod", "sound.pod", "alpine.pod", "gone.pod"}));
    for (const char* required : {"music.pod", "sound.pod", "ui.pod"})
        folder.write(required, "required");
    const std::vector<std::pair<std::string, std::string>> tracks = {
        {"alpine.pod", "Alpine Run"}, {"harbour.pod", "Harbour Loop"}, {"canyon.pod", "Red Canyon"},
        {"dunes.pod", "Dune Sprint"}, {"glacier.pod", "Glacier Pass"}, {"quarry.pod", "Quarry Jump"},
        {"forest.pod", "Forest Trail"},
    };
    for (const auto& [name, track] : tracks)
        folder.write(name, fixtures::makeTrackArchive(track));
    folder.write("broken.pod", fixtures::makeArchive(0, 120, "Intro\r\n", 130));
}

// Four entries: no scroll bar, and every column shown whole; the last row's
// descenders and underscores are the lowest strokes a row holds.
inline void makeSmallFolder(const fixtures::TempFolder& folder)
{
    folder.write("pod.ini", fixtures::makePodList("2", {"alpine.pod", "canyon.pod"}));
    folder.write("alpine.pod", fixtures::makeTrackArchive("Alpine Run"));
    folder.write("canyon.pod", fixtures::makeTrackArchive("Red Canyon"));
    folder.write("dunes.pod", fixtures::makeTrackArchive("Dune Sprint"));
    folder.write("track_01.pod", fixtures::makeTrackArchive("Wgyj Qp_|"));
}

// The screen row of the table that the scenes double-click, and where.
inline constexpr int ToggledRow = 5;

// The kept pictures: one per scene and backend, in app/tests/golden/.
inline constexpr const char* MainScene = "main-window";
inline constexpr const char* SmallScene = "main-window-small";
inline constexpr const char* InformationScene = "information-window";

} // namespace screenshots
