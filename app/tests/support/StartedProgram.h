#pragma once

// What the program's test drivers on every backend share: the game folder
// made current, the file layer the load and the save go through, the
// application, and start-up steps 2 to 4.

#include "Pod.h"
#include "Tamsel.h"
#include "pod2.h"

#include "fixtures/Fixtures.h"
#include "mountlist/testing/NativeFileSystemType.h"
#include "mountlist/testing/FaultyFileSystem.h"
#include "ui/Application.h"
#include "ui/StringGrid.h"
#include "ui/tests/TestApplication.h"

#include <optional>

namespace tamseltest {

// The program started in a game folder. A backend's driver first sets up
// what must be there while the windows are created (its resources, a
// watcher of message boxes), then calls start().
class StartedProgram {
public:
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    TForm1& form1() const { return *Form1; }
    TForm2& form2() const { return *Form2; }
    ui::StringGrid& table() const { return *Form1->Mounts; }

protected:
    // The disk's file layer, failing one operation where a plan says so.
    StartedProgram(const fixtures::TempFolder& folder, const std::optional<mountlist::testing::FaultPlan>& plan)
        : m_current(folder.path())
    {
        if (plan)
            fileSystem.arm(*plan);
    }
    ~StartedProgram() = default;

    // Start-up steps 2 to 4, as far as start-up runs them before the event
    // loop. Loaded is the program's global, which an earlier test's program
    // left set.
    void start()
    {
        Loaded = 0;
        createTamselWindows(application, fileSystem);
    }

private:
    fixtures::CurrentFolder m_current;
    mountlist::NativeFileSystem m_disk;

public:
    mountlist::testing::FaultyFileSystem fileSystem{m_disk};
    ui::Application application = uitest::applicationReusingToolkit();
};

} // namespace tamseltest
