#pragma once

// Test support for the program on the null backend: a game folder made
// current, the windows created by the real start-up steps, input as a window
// system reports it to their windows, and the committed pictures and fonts
// served as the program's compiled-in resources.

#include "support/ActivationCount.h"
#include "support/GameFolders.h"
#include "support/StartedProgram.h"
#include "support/TamselPlaces.h"

#include "fixtures/Fixtures.h"
#include "null/NullTestSupport.h"
#include "ui/Label.h"
#include "ui/Picture.h"
#include "ui/null/NullPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tamseltest {

inline const std::string Yes = "      YES";
inline const std::string No = "       No";
inline const std::string Required = " Required File, Dont Remove!";

inline ui::Point point(tamselplaces::Place place)
{
    return {place.x, place.y};
}

inline ui::Point tableRowPoint(int screenRow, int column = 1)
{
    return point(tamselplaces::tableRowPoint(screenRow, column));
}

// The committed pictures and fonts, by their path under app/resources, as the
// backends that pack them give them.
inline void serveResources()
{
    const std::filesystem::path root = TAMSEL_RESOURCE_DIR;
    for (const char* folder : {"pictures", "fonts"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            ui::null::setResource(std::string(folder) + "/" + entry.path().filename().string(), bytes.str());
        }
    }
}

// The program started in a game folder, its start-up run in the
// constructor. Message dialogs are recorded (ui::null::dialogs()) and
// answered at once.
class Program : public StartedProgram {
public:
    explicit Program(const fixtures::TempFolder& folder, std::optional<mountlist::testing::FaultPlan> plan = {})
        : StartedProgram(folder, plan)
    {
        serveResources();
        start();
    }

    ui::null::NullWindow& window1() const { return ui::null::window(*Form1); }
    ui::null::NullWindow& window2() const { return ui::null::window(*Form2); }
    std::string cell(int row, int column) const { return table().cell(row, column); }
    std::string mounted() const { return Form1->Label2->text(); }
    std::string available() const { return Form1->Label6->text(); }

    // Marks, track names and pod names of the data rows, one string per row.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> result;
        for (int row = 1; row < table().rowCount(); ++row)
            result.push_back(cell(row, 0) + "|" + cell(row, 1) + "|" + cell(row, 2));
        return result;
    }

    // Input to the main window, as a user gives it.
    void doubleClickRow(int screenRow, int column = 1) const
    {
        uitest::doubleClick(*Form1, tableRowPoint(screenRow, column));
    }
    void clickSave() const { uitest::click(*Form1, point(tamselplaces::SaveButton)); }

    // Clicks the information button, which opens the information window
    // modally, and runs body inside its modal loop. If the window is still
    // open once what body posted has run, it is closed, so that the test
    // cannot hang, and leftOpen() says so. Whether body ran.
    bool whileInformationOpen(const std::function<void()>& body)
    {
        bool ran = false;
        m_leftOpen = false;
        application.post([&] {
            ran = true;
            // A later opening is not this one's to close.
            const int opening = ui::null::window(*Form2).showings;
            body();
            application.post([this, opening] {
                if (Form2 && Form2->isVisible() && ui::null::window(*Form2).showings == opening) {
                    m_leftOpen = true;
                    Form2->close();
                }
            });
        });
        uitest::click(*Form1, point(tamselplaces::InformationButton));
        return ran;
    }
    bool leftOpen() const { return m_leftOpen; }
    // On the open information window: the pointer moves there, and clicks.
    void hover2(tamselplaces::Place place) const { uitest::hover(*Form2, point(place)); }
    void click2(tamselplaces::Place place) const { uitest::click(*Form2, point(place)); }
    bool returnButtonShown() const { return !Form2->Image2->isHidden(); }

    // Runs what the events so far left posted, until none is left, and says
    // whether the loop ran dry (rather than being told to end): only then is
    // "nothing happened" a finding.
    bool drainEvents()
    {
        application.post([] {});
        application.run();
        return ui::null::lastLoopRanDry();
    }

private:
    bool m_leftOpen = false;
};

} // namespace tamseltest
