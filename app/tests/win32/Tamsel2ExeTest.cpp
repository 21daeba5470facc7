// The real Tamsel2.exe, started in a temporary game folder and driven from
// outside by window messages, as a user's keys and mouse would drive it: the
// missing-file message, a double-click in the table, the OK button, and what
// the program leaves on disk and returns. The program's rules themselves are
// tested on the null backend (app/tests/null); here, what only Windows shows.
// The same program runs at the design's density and on denser screens
// (TAMSEL_TEST_DPI, the prefix's LogPixels), where every place it drives is
// the design's, scaled: the cases whose result depends on the density are
// the suite Tamsel2ExeAtScale, which the denser screens run alone.

#include "Tamsel2Run.h"
#include "support/TamselPlaces.h"

#include "fixtures/Fixtures.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tamseltest::classOf;
using tamseltest::Tamsel2Run;
using tamseltest::windowText;

using tamseltest::onScreen;

// A point of the design, where the screen shows it.
LPARAM at(int x, int y)
{
    return MAKELPARAM(onScreen(x), onScreen(y));
}

LPARAM at(tamselplaces::Place place)
{
    return at(place.x, place.y);
}

// What the box says, from its static texts.
std::wstring boxText(HWND box)
{
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (classOf(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            text += windowText(child);
    }
    return text;
}

void pressKey(HWND box, WPARAM key)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info);
    HWND target = info.hwndFocus ? info.hwndFocus : box;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

// The main window goes by its caption, the information window, which has
// none, by the application title; their sizes are the design's, scaled.
HWND form(Tamsel2Run& run, const wchar_t* text, int width, int height)
{
    return run.waitForWindow([&](HWND window) {
        RECT place;
        GetWindowRect(window, &place);
        return classOf(window) == L"TamselForm" && windowText(window) == text
            && place.right - place.left == onScreen(width) && place.bottom - place.top == onScreen(height);
    });
}

HWND mainWindow(Tamsel2Run& run)
{
    return form(run, L"Zarn Pod Manager", 394, 318);
}

HWND informationWindow(Tamsel2Run& run)
{
    return form(run, L"Tamsel Manager", 377, 234);
}

// Whether a window is hidden within half a minute, a bound only a window
// that stays reaches. One window of the program is shown before the other is
// hidden, so the second is still visible for a moment after the first has
// come.
bool becomesHidden(HWND window)
{
    for (int waited = 0; waited < 30000; waited += 20) {
        if (!IsWindowVisible(window))
            return true;
        Sleep(20);
    }
    return false;
}

// A double-click on a row of the table as the screen shows it.
void doubleClickRow(HWND main, int row)
{
    const LPARAM point = at(tamselplaces::tableRowPoint(row));
    PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(main, WM_LBUTTONUP, 0, point);
    PostMessageW(main, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    PostMessageW(main, WM_LBUTTONUP, 0, point);
}

// The pointer moved to a point and clicked there, each message sent rather
// than posted, so that it has been handled when this returns.
bool moveAndClick(HWND window, LPARAM point)
{
    for (const auto& [message, keys] :
         {std::pair<UINT, WPARAM>{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, message, keys, point, SMTO_NORMAL, 10000, &result))
            return false;
    }
    return true;
}

void pressOk(HWND main)
{
    PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, at(tamselplaces::SaveButton));
    PostMessageW(main, WM_LBUTTONUP, 0, at(tamselplaces::SaveButton));
}

// A game of one mounted track archive: what the tests of the windows' places
// need, whatever the list.
void writeOneTrackGame(const fixtures::TempFolder& game)
{
    game.write("pod.ini", fixtures::makePodList("1", {"alpha.pod"}));
    game.write("alpha.pod", fixtures::makeTrackArchive("Alpha Ridge"));
}

TEST(Tamsel2Exe, WithoutPodIniOneMessageThenItEndsWritingNothing)
{
    const struct {
        const char* name;
        bool folderNamedPodIni;
        WPARAM key;
    } cases[] = {
        {"no pod.ini, Enter", false, VK_RETURN},
        {"a folder named pod.ini, Esc", true, VK_ESCAPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempFolder game;
        if (c.folderNamedPodIni)
            std::filesystem::create_directory(game.path() / "pod.ini");
        const std::vector<std::string> before = game.entries();
        Tamsel2Run run(game.path());
        ASSERT_TRUE(run.started());
        HWND box = run.waitForWindow(L"#32770", L"Information");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(boxText(box), L"Pod.ini not found, Put Tamsel2.exe in your Zarn Folder.");
        // The main window stands behind it, already shown.
        EXPECT_NE(mainWindow(run), nullptr);
        pressKey(box, c.key);
        EXPECT_EQ(run.waitForExit(), std::optional<DWORD>(0));
        EXPECT_EQ(game.entries(), before);
    }
}

// The whole program once: rows follow pod.ini's names, then the folder's
// other archives: alpha, beta (mounted), gamma (not). A double-click on the
// third row mounts it; OK writes the mounted rows and ends the program. The
// toggle's and the save's rules: app/tests/null.
TEST(Tamsel2ExeAtScale, DoubleClickTogglesTheRowAndOkWritesTheList)
{
    fixtures::TempFolder game;
    game.write("pod.ini", fixtures::makePodList("2", {"alpha.pod", "beta.pod"}));
    game.write("alpha.pod", fixtures::makeTrackArchive("Alpha Ridge"));
    game.write("beta.pod", fixtures::makeTrackArchive("Beta Flats"));
    game.write("gamma.pod", fixtures::makeTrackArchive("Gamma Pass"));

    Tamsel2Run run(game.path());
    ASSERT_TRUE(run.started());
    HWND main = mainWindow(run);
    ASSERT_NE(main, nullptr);
    doubleClickRow(main, 3);
    pressOk(main);
    EXPECT_EQ(run.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(game.read("pod.ini"), "3\r\nalpha.pod\r\nbeta.pod\r\ngamma.pod\r\n");
}

// The prefix gives the screen the density the run is for, so that a run
// meant for a denser screen cannot pass at 96 unnoticed. The main window is
// the design's 394 x 318 times the density over 96, centred on the screen.
TEST(Tamsel2ExeAtScale, MainWindowAtTheScreensScaleCentred)
{
    ASSERT_EQ(tamseltest::screenDpi(), tamseltest::intendedDpi()) << "the prefix's LogPixels";
    const struct {
        int dpi;
        SIZE size;
    } sizes[] = {{96, {394, 318}}, {120, {493, 398}}, {144, {591, 477}}, {192, {788, 636}}};
    const auto expected = std::find_if(std::begin(sizes), std::end(sizes),
                                       [](const auto& s) { return s.dpi == tamseltest::screenDpi(); });
    ASSERT_NE(expected, std::end(sizes)) << "no size kept for " << tamseltest::screenDpi() << " dots to the inch";

    fixtures::TempFolder game;
    writeOneTrackGame(game);
    Tamsel2Run run(game.path());
    ASSERT_TRUE(run.started());
    HWND main = mainWindow(run);
    ASSERT_NE(main, nullptr);
    RECT place;
    GetWindowRect(main, &place);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(place.right - place.left, expected->size.cx);
    EXPECT_EQ(place.bottom - place.top, expected->size.cy);
    EXPECT_EQ(place.left, (screenWidth - expected->size.cx) / 2);
    EXPECT_EQ(place.top, (screenHeight - expected->size.cy) / 2);
    pressOk(main);
    EXPECT_EQ(run.waitForExit(), std::optional<DWORD>(0));
}

// The information button hides the main window behind the information
// window, whose return button shows itself while the pointer is over its
// hover place (tamselplaces) and only then takes a click. Each point is the
// first screen pixel of that point of the design, so at any scale the edges
// are exactly where the design puts them: one pixel past them, the click
// goes to the background. The return brings the main window back.
TEST(Tamsel2ExeAtScale, ReturnButtonAnswersOnlyInsideItsHoverPlace)
{
    fixtures::TempFolder game;
    writeOneTrackGame(game);
    Tamsel2Run run(game.path());
    ASSERT_TRUE(run.started());
    HWND main = mainWindow(run);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, at(tamselplaces::InformationButton));
    PostMessageW(main, WM_LBUTTONUP, 0, at(tamselplaces::InformationButton));
    HWND information = informationWindow(run);
    ASSERT_NE(information, nullptr);
    EXPECT_TRUE(becomesHidden(main));

    for (const tamselplaces::HoverCase& c : tamselplaces::ReturnHoverCases) {
        if (c.inside)
            continue;
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(moveAndClick(information, at(c.point)));
        EXPECT_TRUE(IsWindowVisible(information));
        EXPECT_FALSE(IsWindowVisible(main));
    }
    ASSERT_TRUE(moveAndClick(information, at(tamselplaces::ReturnHoverBottomRight)));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(becomesHidden(information));
    pressOk(main);
    EXPECT_EQ(run.waitForExit(), std::optional<DWORD>(0));
}

// pod.ini held open by another program that shares nothing: the load's error
// reaches the error box, the program goes on, and the task bar's Close ends
// it without writing anything.
TEST(Tamsel2Exe, ErrorOfTheLoadInTheErrorBoxThenTheTaskBarsCloseEndsIt)
{
    fixtures::TempFolder game;
    const std::string podList = fixtures::makePodList("1", {"alpha.pod"});
    game.write("pod.ini", podList);
    game.write("alpha.pod", fixtures::makeTrackArchive("Alpha Ridge"));
    HANDLE held = CreateFileW((game.path() / "pod.ini").wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    Tamsel2Run run(game.path());
    ASSERT_TRUE(run.started());
    HWND box = run.waitForWindow(L"#32770", L"Tamsel Manager");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(boxText(box), L"I/O error 32.");
    CloseHandle(held);
    pressKey(box, VK_RETURN);
    HWND main = mainWindow(run);
    ASSERT_NE(main, nullptr);
    // A tool that looks for the program's window by its caption finds the
    // main window; the task bar's entry, the application window, keeps the
    // application title.
    EXPECT_EQ(FindWindowW(nullptr, L"Zarn Pod Manager"), main);
    HWND application = run.waitForWindow(L"TamselApplication", L"Tamsel Manager");
    ASSERT_NE(application, nullptr);
    PostMessageW(application, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(run.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(game.read("pod.ini"), podList);
    EXPECT_EQ(game.entries(), (std::vector<std::string>{"alpha.pod", "pod.ini"}));
}

} // namespace
