// The runner behind the probe pass: results taken in order whatever order
// the threads finish in, and a failure stopping the run exactly where a loop
// would stop, also when items go out several at a time.
#include "mountlist/InOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mountlist {
namespace {

struct Failure : std::runtime_error {
    explicit Failure(std::size_t i)
        : std::runtime_error("item " + std::to_string(i))
        , item(i)
    {
    }
    std::size_t item;
};

TEST(runInOrder, TakesEveryResultInOrderAndStopsAtTheFirstFailure)
{
    // With 4 in flight, 10,000 items go out 16 at a time until the last few
    // hundred, then fewer: failures at the start, inside and at the edges of
    // such a chunk, and at the very end.
    constexpr std::size_t Count = 10000;
    const struct {
        std::vector<std::size_t> failing;
        unsigned inFlight;
    } cases[] = {
        {{}, 4},
        {{}, 1},
        {{0}, 4},
        {{7}, 4},
        {{15}, 4},
        {{16}, 4},
        {{5000, 17}, 4},
        {{9999}, 4},
        {{3, 2}, 16},
        {{6000, 6001, 6002}, 3},
        {{42}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.inFlight << " in flight, first failure "
                                          << (c.failing.empty() ? Count : *std::min_element(c.failing.begin(), c.failing.end())));
        std::vector<char> fails(Count);
        for (std::size_t i : c.failing)
            fails[i] = 1;
        std::vector<std::size_t> taken;
        std::size_t thrownAt = Count;
        try {
            runInOrder<std::size_t>(
                Count, c.inFlight,
                [&](std::size_t i) {
                    if (fails[i])
                        throw Failure(i);
                    return i * 3;
                },
                [&](std::size_t i, std::size_t& result) {
                    EXPECT_EQ(result, i * 3);
                    taken.push_back(i);
                });
        } catch (const Failure& failure) {
            thrownAt = failure.item;
        }
        const std::size_t first = c.failing.empty() ? Count : *std::min_element(c.failing.begin(), c.failing.end());
        EXPECT_EQ(thrownAt, first);
        ASSERT_EQ(taken.size(), first);
        for (std::size_t i = 0; i < taken.size(); ++i)
            ASSERT_EQ(taken[i], i);
    }
}

// A run on another thread than the caller's, held under way from the moment
// it starts until runInOrder has returned, so that a runInOrder that returns
// before its threads have finished is seen doing so, whatever the speed of
// the machine. A runInOrder that waits, as it must, would wait for the held
// run for ever: the hold gives up a while after the failure is known, and
// that limit decides nothing, it only ends the wait.
class HeldRuns {
public:
    // Raises the count of runs under way, and on another thread than the
    // caller's holds this run until runInOrder has returned.
    void enter(bool onOtherThread)
    {
        std::unique_lock lock(m_mutex);
        ++m_running;
        if (!onOtherThread || m_gaveUp || m_failureKnown)
            return;
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_failureKnown; });
        if (!m_changed.wait_for(lock, std::chrono::seconds(1), [&] { return m_returned; }))
            m_gaveUp = true;
        if (m_returned)
            ++m_seenAfterReturn;
    }

    void leave()
    {
        std::lock_guard lock(m_mutex);
        --m_running;
    }

    // Called by the run or the take that fails, before it throws: waits a
    // while for a run of another thread to be held under way, then lets the
    // held runs go on towards their end. The wait cannot be for ever: the
    // calling thread may have run every far item itself, and then no other
    // thread ever holds one.
    void fail()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(1), [&] { return m_held > 0; });
        m_failureKnown = true;
        m_heldAtFailure = m_held;
        m_changed.notify_all();
    }

    // Whether a run of another thread was held under way when the failure
    // came; if not, the run showed nothing and is made again.
    int heldAtFailure()
    {
        std::lock_guard lock(m_mutex);
        return m_heldAtFailure;
    }

    // Called once runInOrder has returned; what was under way then.
    int returned()
    {
        std::lock_guard lock(m_mutex);
        m_returned = true;
        m_changed.notify_all();
        return m_running;
    }

    int seenAfterReturn()
    {
        std::lock_guard lock(m_mutex);
        return m_seenAfterReturn;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_running = 0;
    int m_held = 0;
    int m_heldAtFailure = 0;
    int m_seenAfterReturn = 0;
    bool m_failureKnown = false;
    bool m_returned = false;
    bool m_gaveUp = false;
};

// A failure, in a run or in a take, while runs of later items are under way
// on the other threads: runInOrder returns only once they have all ended.
TEST(runInOrder, FailureWaitsForTheOtherThreads)
{
    constexpr std::size_t Count = 1000;
    constexpr std::size_t Failing = 100;
    // Only items far after the failing one are held: an item that goes out
    // together with it (at most 16 do) would hold back its result,
    // and the failure would never come.
    constexpr std::size_t HeldFrom = Failing + 100;
    for (const bool inTake : {true, false}) {
        SCOPED_TRACE(inTake ? "a take fails" : "a run fails");
        // Until a run of another thread was held under way at the failure,
        // which on a busy machine may take more than one go.
        for (int attempt = 1;; ++attempt) {
            ASSERT_LE(attempt, 50) << "no run of another thread was ever under way at the failure";
            HeldRuns held;
            std::atomic<int> runs {0};
            const auto caller = std::this_thread::get_id();
            EXPECT_THROW(runInOrder<int>(
                             Count, 8,
                             [&](std::size_t i) {
                                 held.enter(i >= HeldFrom && std::this_thread::get_id() != caller);
                                 ++runs;
                                 if (!inTake && i == Failing) {
                                     held.fail();
                                     held.leave();
                                     throw Failure(i);
                                 }
                                 held.leave();
                                 return 1;
                             },
                             [&](std::size_t i, int&) {
                                 if (inTake && i == Failing) {
                                     held.fail();
                                     throw Failure(i);
                                 }
                             }),
                Failure);
            EXPECT_EQ(held.returned(), 0) << "runInOrder returned while runs were still under way";
            EXPECT_EQ(held.seenAfterReturn(), 0) << "a run was still under way when runInOrder returned";
            // No more results wait for their turn than the window holds, so
            // the run stopped long before the end.
            EXPECT_LT(runs.load(), static_cast<int>(Count));
            if (held.heldAtFailure() > 0)
                break;
        }
    }
}

} // namespace
} // namespace mountlist
