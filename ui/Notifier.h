#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ui {

// The observers of one kind of event of an element: what a test, or assistive
// technology, follows without taking the program's own handler. Observers run
// after the handler, inside the same dispatch; they must not throw.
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
