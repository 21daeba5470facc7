#pragma once

// Test support for the program's windows: a game folder made current, the
// windows created by the real start-up steps, and the pixel positions a user
// would point at.

#include "ModalDialogWatcher.h"
#include "QtTestSupport.h"
#include "support/ActivationCount.h"
#include "support/GameFolders.h"
#include "support/StartedProgram.h"
#include "support/TamselPlaces.h"

#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "ui/Label.h"
#include "ui/Picture.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamseltest {

using uitest::decoded;
using uitest::window;

inline QPoint qPoint(tamselplaces::Place place)
{
    return {place.x, place.y};
}

// Form1 coordinates of a point in the table's row on screen, in a column.
inline QPoint tableRowPoint(int screenRow, int column = 1)
{
    return qPoint(tamselplaces::tableRowPoint(screenRow, column));
}

inline const QPoint InformationButton = qPoint(tamselplaces::InformationButton);
inline const QPoint SaveButton = qPoint(tamselplaces::SaveButton);
inline const QPoint ReturnButton = qPoint(tamselplaces::ReturnButton);

// The program started in a game folder, its start-up run in the
// constructor. Every message box that comes up is recorded and dismissed.
class Program : public StartedProgram {
public:
    explicit Program(const fixtures::TempFolder& folder, std::optional<mountlist::testing::FaultPlan> plan = {})
        : StartedProgram(folder, plan)
    {
        start();
    }

    // The windows, where a user's input arrives.
    ui::qt::FormWindow* window1() const { return window(*Form1); }
    ui::qt::FormWindow* window2() const { return window(*Form2); }
    QString cell(int row, int column) const { return decoded(table().cell(row, column)); }
    const std::vector<uitest::SeenDialog>& dialogs() const { return watcher.seen(); }

    // Marks, track names and pod names of the data rows, one string per row.
    QStringList rows() const
    {
        QStringList result;
        for (int row = 1; row < table().rowCount(); ++row)
            result << cell(row, 0) + "|" + cell(row, 1) + "|" + cell(row, 2);
        return result;
    }

    // Made before start(), since a message box can come up while the windows
    // are created.
    uitest::ModalDialogWatcher watcher;
};

} // namespace tamseltest
