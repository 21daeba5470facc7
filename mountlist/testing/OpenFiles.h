#pragma once

#include <atomic>

namespace mountlist::testing {

// How many files and folders a test layer has handed out and not yet seen
// closed: a file is closed by its close(), failed or not, or else by its
// destruction. On Windows a handle left open on pod.ini would lock the
// player's file until the program ends, so a layer that counts lets a test
// check that every operation let go of what it opened, also after a failure.
class OpenFiles {
public:
    // One open file or folder, held by the object the layer hands out.
    class Held {
    public:
        explicit Held(OpenFiles& count)
            : m_count(&count)
        {
            ++m_count->m_open;
        }
        ~Held() { release(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

        void release()
        {
            if (m_count)
                --m_count->m_open;
            m_count = nullptr;
        }

    private:
        OpenFiles* m_count;
    };

    int count() const { return m_open.load(); }

private:
    // The load may read several archives at once.
    std::atomic<int> m_open {0};
};

} // namespace mountlist::testing
