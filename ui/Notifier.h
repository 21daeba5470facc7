#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ui {

// One kind of event of an element or a form, and everyone who follows it: the
// program's own handler, added first when the window is made, then whatever
// follows the windows from outside (a test, a reader's tree), in the order
// they were added. Every way the event can happen (the mouse, the keys, a
// test or a reader acting as the user) raises it here, so they all see the
// same events.
//
// Observers run inside the dispatch of the event that raised them. One that
// throws ends the event there: the observers after it are not told, and the
// dispatch point shows the error, as it does for the program's handler.
template <typename... Args>
class Notifier {
public:
    using Observer = std::function<void(Args...)>;

    // Returns an id for remove().
    int add(Observer observer)
    {
        m_observers.emplace_back(++m_lastId, std::move(observer));
        return m_lastId;
    }

    void remove(int id)
    {
        std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
    }

    void notify(Args... args) const
    {
        // An observer may add or remove others: walk a copy.
        const auto observers = m_observers;
        for (const auto& [id, observer] : observers)
            observer(args...);
    }

private:
    std::vector<std::pair<int, Observer>> m_observers;
    int m_lastId = 0;
};

} // namespace ui
