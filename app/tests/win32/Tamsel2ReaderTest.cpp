// The real Tamsel2.exe as a screen reader meets it on Windows: an MSAA client
// in another process asks the main window for its accessible object, walks
// its children, reads the table's rows and cells and their states, listens to
// the program's events, toggles a row by its default action and saves with
// the default action of "OK".

#include "Tamsel2Run.h"

#include "fixtures/Fixtures.h"

#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tamseltest::classOf;
using tamseltest::Tamsel2Run;
using tamseltest::windowText;

// An interface pointer released when it goes.
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}
    ~Ref() { reset(); }
    // Takes the pointer over and leaves null behind, so the emptied Ref releases nothing.
    // Declaring the moves also rules out copying, which keeps one Release to each reference held.
    Ref(Ref&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    // The old pointer passes to the other Ref and is released when that one goes.
    Ref& operator=(Ref&& other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    void reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    // For calls that hand back an interface through a pointer. What is held is released first,
    // since the call simply overwrites it, and the reference the call returns then belongs to this
    // Ref.
    T** out()
    {
        reset();
        return &m_p;
    }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Asks an object about itself rather than about one of its numbered children. An integer VARIANT
// owns nothing, so callers need not clear it.
VARIANT self()
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// The caller owns the BSTR, so it is copied by its stored length and then freed. No name, a failed
// call and an empty name all come back as an empty string.
std::wstring nameOf(IAccessible* node)
{
    BSTR name = nullptr;
    if (node->get_accName(self(), &name) != S_OK || !name)
        return {};
    std::wstring result(name, SysStringLen(name));
    SysFreeString(name);
    return result;
}

// MSAA may also give a role as a string; that and a failure become -1, which is no ROLE_SYSTEM
// value.
LONG roleOf(IAccessible* node)
{
    VARIANT role;
    VariantInit(&role);
    return node->get_accRole(self(), &role) == S_OK && role.vt == VT_I4 ? role.lVal : -1;
}

LONG stateOf(IAccessible* node)
{
    VARIANT state;
    VariantInit(&state);
    return node->get_accState(self(), &state) == S_OK && state.vt == VT_I4 ? state.lVal : -1;
}

std::wstring defaultActionOf(IAccessible* node)
{
    BSTR action = nullptr;
    if (node->get_accDefaultAction(self(), &action) != S_OK || !action)
        return {};
    std::wstring result(action, SysStringLen(action));
    SysFreeString(action);
    return result;
}

// The children, as AccessibleChildren gives them: objects of their own.
std::vector<Ref<IAccessible>> childrenOf(IAccessible* node)
{
    // Stays 0 if the call fails, which then gives an empty list.
    LONG count = 0;
    node->get_accChildCount(&count);
    std::vector<VARIANT> found(static_cast<std::size_t>(count));
    LONG obtained = 0;
    std::vector<Ref<IAccessible>> children;
    if (count == 0 || FAILED(AccessibleChildren(node, 0, count, found.data(), &obtained)))
        return children;
    for (LONG i = 0; i < obtained; ++i) {
        VARIANT& v = found[static_cast<std::size_t>(i)];
        Ref<IAccessible> child;
        if (v.vt == VT_DISPATCH && v.pdispVal) {
            // QueryInterface adds a reference for the Ref; the VARIANT's own is given up by
            // VariantClear below, so the clearing must come second.
            v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(child.out()));
        }
        VariantClear(&v);
        // A child that is no object of its own still goes in, as an empty Ref, so that indexes
        // keep matching the reading order.
        children.push_back(std::move(child));
    }
    return children;
}

// Runs the thread's messages (out-of-context event hooks arrive as such)
// until the condition holds or 10 s passed.
bool pumpUntil(const std::function<bool()>& condition)
{
    // Only the sleeps are counted, 500 of 20 ms; time spent in messages and in the condition comes
    // on top.
    for (auto waited = 0ms; waited < 10s; waited += 20ms) {
        MSG message;
        // The queue is emptied before the condition is asked, so that it sees every event
        // delivered so far.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (condition())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

struct SeenEvent {
    DWORD event;
    LONG object;
    LONG child;
    std::wstring name;
};
// Global because a hook procedure gets no context argument. It needs no lock: out-of-context hooks
// call back on the thread that set them, while it handles messages.
std::vector<SeenEvent> g_events;

// Asks the event's source for its name when the event is handled, which may be later than when it
// was raised. The name is asked with the id handed back, which belongs to the object returned, not
// with the event's child number. If the source can't be reached, the event is kept with an empty
// name.
void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    SeenEvent seen{event, object, child, {}};
    Ref<IAccessible> source;
    VARIANT id;
    VariantInit(&id);
    if (SUCCEEDED(AccessibleObjectFromEvent(window, object, child, source.out(), &id)) && source) {
        BSTR name = nullptr;
        if (source->get_accName(id, &name) == S_OK && name) {
            seen.name.assign(name, SysStringLen(name));
            SysFreeString(name);
        }
    }
    g_events.push_back(seen);
}

// Must be declared before any Ref in a test: locals go in reverse order, so the interfaces are
// released before COM is closed.
class ComApartment {
public:
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

TEST(Tamsel2Reader, TheTableTheCountersAndTheButtonsThroughMsaa)
{
    ComApartment com;
    fixtures::TempFolder game;
    // Two archives but only a.pod in the list: row 1 starts as YES and row 2 as No, so toggling
    // row 2 takes the count from 1 to 2.
    game.write("pod.ini", fixtures::makePodList("1", {"a.pod"}));
    game.write("a.pod", fixtures::makeTrackArchive("Alpine Run"));
    game.write("b.pod", fixtures::makeTrackArchive("Harbour Loop"));

    Tamsel2Run run(game.path());
    ASSERT_TRUE(run.started());
    HWND main = run.waitForWindow([](HWND window) {
        RECT place;
        GetWindowRect(window, &place);
        return classOf(window) == L"TamselForm" && place.right - place.left == 394;
    });
    ASSERT_NE(main, nullptr);

    Ref<IAccessible> client;
    ASSERT_EQ(AccessibleObjectFromWindow(main, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(client.out())),
              S_OK);
    EXPECT_EQ(nameOf(client.get()), L"Zarn Pod Manager");

    // The children in reading order: role and name.
    std::vector<Ref<IAccessible>> children;
    // The load runs at the window's first activation: wait for the rows.
    ASSERT_TRUE(pumpUntil([&] {
        children = childrenOf(client.get());
        // The size is tested first so that index 3 exists. Three rows are the header and the two
        // pods.
        return children.size() == 8 && roleOf(children[3].get()) == ROLE_SYSTEM_TABLE
            && childrenOf(children[3].get()).size() == 3;
    }));
    const struct {
        LONG role;
        const wchar_t* name;
    } expected[] = {
        {ROLE_SYSTEM_PUSHBUTTON, L"Information"}, {ROLE_SYSTEM_STATICTEXT, L"POD Files Mounted..."},
        {ROLE_SYSTEM_STATICTEXT, L"1"},           {ROLE_SYSTEM_TABLE, L""},
        {ROLE_SYSTEM_STATICTEXT, L"Total Pods Available..."}, {ROLE_SYSTEM_STATICTEXT, L"1"},
        {ROLE_SYSTEM_PUSHBUTTON, L"OK"},          {ROLE_SYSTEM_STATICTEXT, L"by Orin Vasko"},
    };
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        // Stops at an empty Ref before it is dereferenced below.
        ASSERT_TRUE(children[i]);
        EXPECT_EQ(roleOf(children[i].get()), expected[i].role);
        EXPECT_EQ(nameOf(children[i].get()), expected[i].name);
    }
    EXPECT_EQ(defaultActionOf(children[6].get()), L"Press");

    // The table: rows, their cells, their states.
    IAccessible* table = children[3].get();
    EXPECT_TRUE(stateOf(table) & STATE_SYSTEM_FOCUSED);
    // Reads the rows afresh at each call, so it shows the present texts; row 0 is the header. It
    // uses the table pointer owned by children[3], so children must not be refilled while it is
    // still called.
    const auto cellsOf = [&](int row) {
        std::vector<std::wstring> texts;
        const auto rows = childrenOf(table);
        for (const auto& cell : childrenOf(rows.at(static_cast<std::size_t>(row)).get()))
            texts.push_back(nameOf(cell.get()));
        return texts;
    };
    EXPECT_EQ(cellsOf(0), (std::vector<std::wstring>{L"Mounted", L"Track Name", L"Pod Name"}));
    EXPECT_EQ(cellsOf(1), (std::vector<std::wstring>{L"YES", L"Alpine Run", L"a.pod"}));
    EXPECT_EQ(cellsOf(2), (std::vector<std::wstring>{L"No", L"Harbour Loop", L"b.pod"}));
    auto rows = childrenOf(table);
    EXPECT_EQ(roleOf(rows[0].get()), ROLE_SYSTEM_ROW);
    EXPECT_EQ(roleOf(childrenOf(rows[0].get())[0].get()), ROLE_SYSTEM_COLUMNHEADER);
    EXPECT_EQ(roleOf(childrenOf(rows[1].get())[0].get()), ROLE_SYSTEM_CELL);
    // Masked with three bits, all of which must be set; other states are left out of the
    // comparison.
    const LONG first = stateOf(rows[1].get());
    EXPECT_EQ(first & (STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSABLE),
              STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSABLE);
    const LONG second = stateOf(rows[2].get());
    EXPECT_EQ(second & (STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED), 0);
    EXPECT_TRUE(second & STATE_SYSTEM_SELECTABLE);
    EXPECT_EQ(defaultActionOf(rows[2].get()), L"Toggle");

    // The second row's default action: its mark, the count and the events.
    DWORD process = 0;
    GetWindowThreadProcessId(main, &process);
    // Set before the action, or its events would be missed. The range from focus to name change
    // also takes in the selection event, and the process id keeps other programs out.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE, nullptr, onEvent, process, 0,
                                         WINEVENT_OUTOFCONTEXT);
    EXPECT_NE(hook, nullptr);
    // The list outlives a single test, so it starts empty here.
    g_events.clear();
    EXPECT_EQ(rows[2]->accDoDefaultAction(self()), S_OK);
    EXPECT_TRUE(pumpUntil([&] { return cellsOf(2).at(0) == L"YES"; }));
    EXPECT_EQ(nameOf(childrenOf(client.get())[2].get()), L"2");
    EXPECT_TRUE(stateOf(childrenOf(table)[2].get()) & STATE_SYSTEM_FOCUSED);
    // Looks for a match anywhere in the list, so the order of the events doesn't matter. A row's
    // name is its cells joined by commas, a cell's is its text alone.
    const auto seen = [&](DWORD event, const wchar_t* name) {
        for (const SeenEvent& e : g_events) {
            if (e.event == event && e.object == OBJID_CLIENT && e.name == name)
                return true;
        }
        return false;
    };
    // Only this check handles messages while it waits; the three after it read what has been
    // gathered by then, so it has to stay first.
    EXPECT_TRUE(pumpUntil([&] { return seen(EVENT_OBJECT_NAMECHANGE, L"2"); })) << "the count's name change";
    EXPECT_TRUE(seen(EVENT_OBJECT_NAMECHANGE, L"YES")) << "the mark's name change";
    EXPECT_TRUE(seen(EVENT_OBJECT_FOCUS, L"YES, Harbour Loop, b.pod")) << "the focus on the toggled row";
    EXPECT_TRUE(seen(EVENT_OBJECT_SELECTION, L"YES, Harbour Loop, b.pod")) << "the selection of the toggled row";
    // A failed hook doesn't stop the test above, so it may be null here.
    if (hook)
        UnhookWinEvent(hook);

    // "OK" saves and ends the program.
    children = childrenOf(client.get());
    EXPECT_EQ(children.at(6)->accDoDefaultAction(self()), S_OK);
    // The list is read only after the program has ended, when its writing is over: the count 2,
    // then a.pod and the newly mounted b.pod.
    EXPECT_EQ(run.waitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(game.read("pod.ini"), "2\r\na.pod\r\nb.pod\r\n");
}

} // namespace
