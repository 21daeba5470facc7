#pragma once

// Test support for the program's windows: a game folder made current, the
// windows created by the real start-up steps, and the pixel positions a user
// would point at.

#include "ModalDialogWatcher.h"
#include "QtTestSupport.h"
#include "Pod.h"
#include "Tamsel.h"
#include "pod2.h"

#include "fixtures/Fixtures.h"
#include "mountlist/IoError.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "mountlist/NativeFileSystem.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamseltest {

using uitest::decoded;
using uitest::window;

// Form1 coordinates of a point in the table's row on screen, in a column.
inline QPoint tableRowPoint(int screenRow, int column = 1)
{
    constexpr int border = ui::GridModel::BorderWidth;
    constexpr int line = ui::GridModel::LineWidth;
    int left = 8 + border + 5;
    for (int c = 0; c < column; ++c)
        left += TForm1::MountsColumnWidths[c] + line;
    return {left, 33 + border + screenRow * (TForm1::MountsRowHeight + line) + 7};
}

inline const QPoint InformationButton(368, 16);
inline const QPoint SaveButton(345, 262);
inline const QPoint ReturnButton(340, 200);

// Counts the activations of a form from now on.
class ActivationCount {
public:
    explicit ActivationCount(ui::Form& form)
        : m_form(form)
        , m_id(form.activated().add([this](ui::Form&) { ++m_count; }))
    {
    }
    ~ActivationCount() { m_form.activated().remove(m_id); }
    ActivationCount(const ActivationCount&) = delete;
    ActivationCount& operator=(const ActivationCount&) = delete;

    int count() const { return m_count; }

private:
    ui::Form& m_form;
    int m_id;
    int m_count = 0;
};

// The program started in a game folder: start-up steps 2 to 4 run in the
// constructor, as far as start-up runs them before the event loop. Every message
// box that comes up is recorded and dismissed.
class Program {
public:
    // The disk's file layer, failing one operation where a plan says so.
    explicit Program(const fixtures::TempFolder& folder, std::optional<mountlist::testing::FaultPlan> plan = {})
        : m_current(folder.path())
    {
        if (plan)
            fileSystem.arm(*plan);
        Loaded = 0;
        CreateTamselWindows(application, fileSystem);
    }

    TForm1& form1() const { return *Form1; }
    TForm2& form2() const { return *Form2; }
    // Their windows, where a user's input arrives.
    ui::qt::FormWindow* window1() const { return window(*Form1); }
    ui::qt::FormWindow* window2() const { return window(*Form2); }
    ui::StringGrid& table() const { return *Form1->Mounts; }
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

private:
    fixtures::CurrentFolder m_current;

    mountlist::NativeFileSystem m_disk;

public:
    mountlist::testing::FaultyFileSystem fileSystem{m_disk};
    uitest::ModalDialogWatcher watcher;
    ui::Application application;
};

} // namespace tamseltest
