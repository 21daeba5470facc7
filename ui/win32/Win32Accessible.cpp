/*
 * Answers MSAA clients out of a form's Accessibility tree. accessibleObject hands the system a
 * Node for the form, and from there a client reaches other nodes by child, parent, navigation,
 * focus or hit test, each given as a fresh Node. The nodes share the window handle and a weak
 * pointer to the tree and keep no answers: a call that needs the tree locks it, checks that its
 * own node still exists, and then asks. In the other direction accessibleEvent turns a changed
 * node into a number with childIdOf, and the form's Node turns that number back with
 * nodeOfChildId, so the two must change together.
 */
#include "ui/win32/Win32Accessible.h"

#include "ui/win32/Win32Conversions.h"
#include "ui/win32/Win32Dpi.h"
#include "ui/win32/Win32Window.h"

#include <oleacc.h>

#include <atomic>
#include <optional>

namespace ui::win32 {

namespace {

// Interface ids by __uuidof: MinGW's oleacc import library resolves
// IID_IAccessible to an import thunk, not to the id's bytes.

// Child ids of the client object, one for every node of the tree, for the
// events: an element is 1 + its place among the form's children; a row or a
// cell of the table that is the form's child k (k < 16) is 0x100 plus
// ((row * 16 + column + 1) * 16 + k), the column being -1 for the row itself.
constexpr LONG GridIds = 0x100;
constexpr int MaxColumns = 15;
// The element is the lowest base-16 digit of a grid id and the column plus one is the next, so
// neither limit can be raised past 16 without changing the packing on both sides.
constexpr int MaxElements = 16;

// Packs a node into its event id. Row 2, column 1 of the form's child 3 gives (2 * 16 + 1 + 1) *
// 16 + 3 = 547, plus 0x100 = 803; row 2 itself, with column -1, gives 787. A node that has no
// place in the form or does not fit the packing gets no id.
std::optional<LONG> childIdOf(const Accessibility& tree, const AccessibleNode& node)
{
    if (node.isForm())
        return CHILDID_SELF;
    // For a row or a cell this is the place of the table that owns it, since the node is rebuilt
    // from its element alone.
    const int element = tree.indexInParent(AccessibleNode::ofElement(*node.element));
    if (element < 0)
        return std::nullopt;
    if (node.isElement())
        return element + 1;
    // The row limit keeps the largest sum within a positive LONG: the last row allowed is 8388605,
    // whose ids stay below 0x7fffffff. A negative id would be refused by nodeOfChildId.
    if (element >= MaxElements || node.column + 1 >= MaxColumns
        || node.row > (0x7fffffff - GridIds) / (16 * 16) - 1)
        return std::nullopt;
    return GridIds + (node.row * 16 + node.column + 1) * 16 + element;
}

// The inverse of childIdOf. The id comes from a client and may be stale or made up, so each part
// is checked against the tree as it is now.
std::optional<AccessibleNode> nodeOfChildId(const Accessibility& tree, LONG id)
{
    const AccessibleNode form = AccessibleNode::ofForm();
    if (id == CHILDID_SELF)
        return form;
    if (id <= 0)
        return std::nullopt;
    const int elements = tree.childCount(form);
    if (id < GridIds)
        return id <= elements ? std::optional(tree.child(form, id - 1)) : std::nullopt;
    // For id 803 the rest is 547: 547 % 16 = 3 is the element, 547 / 256 = 2 the row, and 547 / 16
    // % 16 = 2, less one, the column 1.
    const LONG rest = id - GridIds;
    const int element = static_cast<int>(rest % 16);
    // The digit can name a place past the last child, which must be ruled out before the tree is
    // asked for that child.
    if (element >= elements)
        return std::nullopt;
    const AccessibleNode owner = tree.child(form, element);
    const AccessibleNode node{owner.element, static_cast<int>(rest / 16 / 16), static_cast<int>(rest / 16 % 16) - 1};
    // The element may have changed its rows since the event went out, or have none; the tree
    // decides whether the node exists.
    return tree.isValid(node) ? std::optional(node) : std::nullopt;
}

// The form is reported as a client area, not as a window, because its Node stands for
// OBJID_CLIENT; the window object around it is the system's own.
LONG msaaRole(AccessibleRole role)
{
    switch (role) {
    case AccessibleRole::Window: return ROLE_SYSTEM_CLIENT;
    case AccessibleRole::StaticText: return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::Graphic: return ROLE_SYSTEM_GRAPHIC;
    case AccessibleRole::Table: return ROLE_SYSTEM_TABLE;
    case AccessibleRole::Row: return ROLE_SYSTEM_ROW;
    case AccessibleRole::ColumnHeader: return ROLE_SYSTEM_COLUMNHEADER;
    case AccessibleRole::Cell: return ROLE_SYSTEM_CELL;
    case AccessibleRole::None: break;
    }
    return ROLE_SYSTEM_CLIENT;
}

// Translates flag by flag, as several states can hold at once: a focusable and focused node gives
// both MSAA bits. A state missing from the map is dropped silently.
LONG msaaState(AccessibleStates states)
{
    const struct {
        AccessibleStates ours;
        LONG theirs;
    } map[] = {
        {AccessibleStates::Focusable, STATE_SYSTEM_FOCUSABLE}, {AccessibleStates::Focused, STATE_SYSTEM_FOCUSED},
        {AccessibleStates::Selectable, STATE_SYSTEM_SELECTABLE}, {AccessibleStates::Selected, STATE_SYSTEM_SELECTED},
        {AccessibleStates::Offscreen, STATE_SYSTEM_OFFSCREEN}, {AccessibleStates::ReadOnly, STATE_SYSTEM_READONLY},
        {AccessibleStates::Invisible, STATE_SYSTEM_INVISIBLE},
    };
    LONG result = 0;
    for (const auto& m : map) {
        if (has(states, m.ours))
            result |= m.theirs;
    }
    return result;
}

// Returns a string in the way MSAA expects: S_FALSE with a null pointer when there is nothing to
// say, otherwise a new BSTR that the caller must free.
HRESULT text(BSTR* out, const std::wstring& value)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (value.empty())
        return S_FALSE;
    *out = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// One node. Every answer is the tree's, asked when the client asks; once the
// tree or the node is gone, the object answers that it is gone.
class Node final : public IAccessible {
public:
    Node(HWND window, std::weak_ptr<Accessibility> tree, AccessibleNode node)
        : m_window(window), m_tree(std::move(tree)), m_node(node)
    {
    }

    // IUnknown.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        // IDispatch has to be granted although its methods do nothing here, because MSAA passes
        // children and parents around as IDispatch pointers.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            // The pointer handed out carries a reference of its own, which the client releases.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is copied first, since the member is gone once the object has deleted itself.
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch: none; clients call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // The tree.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const auto tree = alive();
        if (!tree)
            return E_FAIL;
        // Above the client area the tree knows nothing, so the system's standard object for the
        // window takes over. Any other valid node has a parent in the tree, which is why the
        // result below is used unchecked.
        if (m_node.isForm())
            return CreateStdAccessibleObject(m_window, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(out));
        *out = make(*tree->parent(m_node));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        const auto tree = alive();
        *count = tree ? tree->childCount(m_node) : 0;
        return tree ? S_OK : E_FAIL;
    }
    // Gives a full object for each child, even for CHILDID_SELF, which yields a second Node for
    // the same place. On the form's Node the ids sent with events are accepted too, which is how a
    // client gets from an event to its node.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const auto tree = alive();
        const auto node = tree ? resolve(*tree, child) : std::nullopt;
        if (!node)
            return E_INVALIDARG;
        *out = make(*node);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override
    {
        return answer(child, [&](Accessibility& tree, const AccessibleNode& node) {
            return text(out, decoded(tree.name(node)));
        });
    }
    // No node has a value, so neither the child id nor the tree is looked at; the same goes for
    // the description, the help and the shortcut.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* out) override { return text(out, {}); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* out) override { return text(out, {}); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override
    {
        return answer(child, [&](Accessibility& tree, const AccessibleNode& node) {
            if (!out)
                return E_POINTER;
            out->vt = VT_I4;
            out->lVal = msaaRole(tree.role(node));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override
    {
        return answer(child, [&](Accessibility& tree, const AccessibleNode& node) {
            if (!out)
                return E_POINTER;
            out->vt = VT_I4;
            out->lVal = msaaState(tree.states(node));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* out) override { return text(out, {}); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override
    {
        if (file)
            *file = nullptr;
        if (topic)
            *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* out) override { return text(out, {}); }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        const auto tree = alive();
        const auto focus = tree ? tree->focus() : std::nullopt;
        // The focus counts only if it is this node or lies below it; otherwise the variant stays
        // empty, which tells the client that the focus is elsewhere.
        if (!focus || !within(*tree, *focus))
            return S_FALSE;
        put(out, *focus);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override
    {
        // The table's current row: the one a reader hears as selected.
        if (!out)
            return E_POINTER;
        VariantInit(out);
        const auto tree = alive();
        const auto current = tree ? tree->selectedRow(m_node) : std::nullopt;
        if (!current)
            return S_FALSE;
        put(out, *current);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override
    {
        return answer(child, [&](Accessibility& tree, const AccessibleNode& node) {
            switch (tree.action(node)) {
            case AccessibleAction::Press: return text(out, L"Press");
            case AccessibleAction::Toggle: return text(out, L"Toggle");
            case AccessibleAction::None: break;
            }
            return text(out, {});
        });
    }

    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        return answer(child, [&](Accessibility& tree, const AccessibleNode& node) {
            // One of the two flags is enough, and both lead to the same row selection. Flags that
            // extend or remove a selection are refused when they come alone.
            if (!(flags & (SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION)))
                return E_INVALIDARG;
            if (!IsWindowEnabled(m_window))
                return E_FAIL;
            // Column -1 turns a cell into its row, so selecting any cell selects the whole row.
            return tree.selectRow(AccessibleNode{node.element, node.row, -1}) ? S_OK : E_INVALIDARG;
        });
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        return answer(child, [&](Accessibility& tree, const AccessibleNode& node) {
            if (!left || !top || !width || !height)
                return E_POINTER;
            // The tree is in the layer's pixels; a client asks in the screen's.
            const WindowMapping onScreen(platform::scaling(), Scale(dpiOfWindow(m_window)));
            // The mapping yields client coordinates in device pixels. Only the origin is then
            // moved to the screen; the size stays as it is.
            const Rect bounds = onScreen.toWindow(tree.bounds(node));
            POINT origin{bounds.left, bounds.top};
            ClientToScreen(m_window, &origin);
            *left = origin.x;
            *top = origin.y;
            *width = bounds.width;
            *height = bounds.height;
            return S_OK;
        });
    }
    // Moves among siblings in the order of the tree, not by position on the screen: down is the
    // same as next and up the same as previous, even between the cells of a row. Left and right
    // are not offered. At either end, or for siblings of the form, the answer is S_FALSE with an
    // empty variant.
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        const auto tree = alive();
        const auto node = tree ? resolve(*tree, start) : std::nullopt;
        if (!node)
            return E_INVALIDARG;
        std::optional<AccessibleNode> to;
        const auto parent = tree->parent(*node);
        const int index = tree->indexInParent(*node);
        switch (direction) {
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD: {
            const int count = tree->childCount(*node);
            // An empty node must not be asked for a child: the last one would be at place -1.
            if (count > 0)
                to = tree->child(*node, direction == NAVDIR_FIRSTCHILD ? 0 : count - 1);
            break;
        }
        case NAVDIR_NEXT:
        case NAVDIR_DOWN:
            if (parent && index + 1 < tree->childCount(*parent))
                to = tree->child(*parent, index + 1);
            break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_UP:
            if (parent && index > 0)
                to = tree->child(*parent, index - 1);
            break;
        default:
            return E_NOTIMPL;
        }
        if (!to)
            return S_FALSE;
        put(out, *to);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        const auto tree = alive();
        if (!tree)
            return E_FAIL;
        // The way back from accLocation: from the screen to the client area, then from device
        // pixels to the layer's.
        POINT point{x, y};
        ScreenToClient(m_window, &point);
        const WindowMapping onScreen(platform::scaling(), Scale(dpiOfWindow(m_window)));
        const auto at = tree->nodeAt(onScreen.pointerFromWindow(point.x, point.y));
        if (!at || !within(*tree, *at))
            return S_FALSE;
        // A hit on this node itself is answered by number, so the client knows it need go no
        // deeper; a hit further down gets an object of its own.
        if (*at == m_node) {
            out->vt = VT_I4;
            out->lVal = CHILDID_SELF;
        } else {
            put(out, *at);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return answer(child, [&](Accessibility& tree, const AccessibleNode& node) {
            // A message box over the window (which disables it) takes all
            // input, a reader's too.
            if (!IsWindowEnabled(m_window))
                return E_FAIL;
            // The tree refuses a node that has no action, and the client hears that there is no
            // such member.
            return tree.doAction(node) ? S_OK : DISP_E_MEMBERNOTFOUND;
        });
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~Node() = default;

    // The returned pointer keeps the tree alive until the caller is done with it. Null covers both
    // a destroyed tree and a node that no longer exists, such as a row removed since the client
    // got its object.
    std::shared_ptr<Accessibility> alive() const
    {
        auto tree = m_tree.lock();
        return tree && tree->isValid(m_node) ? tree : nullptr;
    }

    // The new object starts with one reference, which passes to whoever receives the pointer;
    // nothing here releases it.
    IDispatch* make(const AccessibleNode& node) const { return new Node(m_window, m_tree, node); }

    void put(VARIANT* out, const AccessibleNode& node) const
    {
        out->vt = VT_DISPATCH;
        out->pdispVal = make(node);
    }

    // The node a child id names: this one, one of its children (1-based), or,
    // for the client object, any node by the ids of the events.
    std::optional<AccessibleNode> resolve(const Accessibility& tree, const VARIANT& child) const
    {
        // Checked before lVal is read, since a variant of another type holds something else there.
        if (child.vt != VT_I4)
            return std::nullopt;
        if (child.lVal == CHILDID_SELF)
            return m_node;
        if (m_node.isForm())
            return nodeOfChildId(tree, child.lVal);
        if (child.lVal >= 1 && child.lVal <= tree.childCount(m_node))
            return tree.child(m_node, child.lVal - 1);
        return std::nullopt;
    }

    // Whether the node lies below this one.
    bool within(const Accessibility& tree, AccessibleNode node) const
    {
        // Climbs from the given node to the form, so the node counts as being within itself, and
        // on the form's Node every node of the tree passes.
        for (;;) {
            if (node == m_node)
                return true;
            const auto up = tree.parent(node);
            if (!up)
                return false;
            node = *up;
        }
    }

    // The common start of the calls that take a child id: E_FAIL if this node is gone,
    // E_INVALIDARG if the id names nothing. The body therefore gets a live tree and a resolved
    // node, but must check its own out pointers.
    template <typename Answer>
    HRESULT answer(const VARIANT& child, Answer&& body)
    {
        const auto tree = alive();
        if (!tree)
            return E_FAIL;
        const auto node = resolve(*tree, child);
        if (!node)
            return E_INVALIDARG;
        return body(*tree, *node);
    }

    std::atomic<ULONG> m_references{1};
    HWND m_window;
    // Weak, because a client may hold its object long after the form is gone, and must not keep
    // the tree alive by that.
    std::weak_ptr<Accessibility> m_tree;
    AccessibleNode m_node;
};

} // namespace

LRESULT accessibleObject(HWND window, const std::shared_ptr<Accessibility>& tree, WPARAM wParam, LPARAM lParam)
{
    // The object id is a negative 32-bit number, so lParam is cut to a LONG before comparing; its
    // upper half in a 64-bit program need not match.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT || !tree)
        return 0;
    // Handing the object over marshals it, which needs COM on this thread.
    static thread_local const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)com;
    auto* client = new Node(window, tree, AccessibleNode::ofForm());
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, client);
    // LresultFromObject takes the references it needs, so the one from the creation is given up
    // here; without this the object would leak at each request.
    client->Release();
    // A negative result is an error code. Returning 0 instead tells the system that the window has
    // no object of its own to offer.
    return result < 0 ? 0 : result;
}

// Tells the clients listening that the node changed.
void Win32Window::accessibleEvent(const AccessibleEvent& event)
{
    // Without a tree, or for a node that no id can name, the event is dropped, as a client could
    // not find its way back to the node.
    const auto tree = m_client.accessibility();
    const std::optional<LONG> id = tree ? childIdOf(*tree, event.node) : std::nullopt;
    if (!id)
        return;
    DWORD type = EVENT_OBJECT_NAMECHANGE;
    switch (event.kind) {
    case AccessibleEvent::Kind::Focus: type = EVENT_OBJECT_FOCUS; break;
    case AccessibleEvent::Kind::Selection: type = EVENT_OBJECT_SELECTION; break;
    case AccessibleEvent::Kind::NameChanged: type = EVENT_OBJECT_NAMECHANGE; break;
    case AccessibleEvent::Kind::Shown: type = EVENT_OBJECT_SHOW; break;
    case AccessibleEvent::Kind::Hidden: type = EVENT_OBJECT_HIDE; break;
    }
    // Sent for OBJID_CLIENT because the id has a meaning only to the form's Node, which a client
    // obtains through WM_GETOBJECT and then asks for the child with this id.
    NotifyWinEvent(type, handle(), OBJID_CLIENT, *id);
}

} // namespace ui::win32
