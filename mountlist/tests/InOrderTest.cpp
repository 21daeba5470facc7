// The runner behind the probe pass: results taken in order whatever order
// the threads finish in, and a failure stopping the run exactly where a loop
// would stop, also when items go out several at a time.
#include "mountlist/InOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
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

TEST(RunInOrder, TakesEveryResultInOrderAndStopsAtTheFirstFailure)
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
            RunInOrder<std::size_t>(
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

TEST(RunInOrder, FailureWhileTakingWaitsForTheOtherThreads)
{
    std::atomic<int> running {0};
    std::atomic<int> runs {0};
    EXPECT_THROW(RunInOrder<int>(
                     1000, 8,
                     [&](std::size_t) {
                         ++running;
                         ++runs;
                         --running;
                         return 1;
                     },
                     [&](std::size_t i, int&) {
                         if (i == 100)
                             throw std::runtime_error("taken");
                     }),
        std::runtime_error);
    // Nothing still runs once the exception has left; and since no more
    // results wait for their turn than the window holds, the run stopped
    // long before the end.
    EXPECT_EQ(running.load(), 0);
    EXPECT_LT(runs.load(), 1000);
}

} // namespace
} // namespace mountlist
