#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace mountlist {

// Runs run(i) for every i from 0 to count - 1 on up to `inFlight` threads,
// the calling thread among them, and hands each result to take(i, result) on
// the calling thread strictly in order of i: what take sees is what a loop
// calling run and take in turn would give it.
//
// When run(i) throws, take has been given every result before i, none after
// it, and the exception leaves runInOrder; no run(j) with j > i starts once
// the failure is known, and results of those already under way are dropped.
// The calling thread returns only once every other thread has finished.
//
// At most `inFlight` calls of run are under way at once, and the results
// waiting for their turn are bounded as well, however large count is.
// run must be safe to call from several threads at once; take is only ever
// called on the calling thread. With inFlight 1 nothing runs on another
// thread.
template <class Result, class Run, class Take>
void runInOrder(std::size_t count, unsigned inFlight, Run&& run, Take&& take);

namespace detail {

template <class Result, class Run>
class InOrderRun {
public:
    InOrderRun(std::size_t count, unsigned threads, Run& run)
        : m_run(run)
        , m_count(count)
        , m_threadCount(threads)
    {
        m_slots.resize(std::size_t { threads } * 4);
        for (Slot& slot : m_slots)
            slot.results.resize(MaxChunkSize);
        const std::size_t helpers = std::min<std::size_t>(threads, count) - 1;
        try {
            for (std::size_t k = 0; k < helpers; ++k)
                m_threads.emplace_back([this] { help(); });
        } catch (...) {
            // Fewer threads than asked for (none could be had, or no memory
            // for one): the calling thread takes on whatever the others
            // leave, and the threads already running must not be left
            // behind by an exception.
        }
    }

    ~InOrderRun()
    {
        {
            std::lock_guard lock(m_mutex);
            m_abandoned = true;
        }
        m_room.notify_all();
        for (auto& thread : m_threads)
            thread.join();
    }

    InOrderRun(const InOrderRun&) = delete;
    InOrderRun& operator=(const InOrderRun&) = delete;

    template <class Take>
    void takeAll(Take& take)
    {
        std::unique_lock lock(m_mutex);
        for (std::size_t chunk = 0, taken = 0; taken < m_count; ++chunk) {
            Slot& slot = slotOf(chunk);
            while (slot.done != chunk) {
                // Rather than wait, the calling thread does a share of the
                // work itself: on a warm cache it seldom has to sleep.
                if (claimable()) {
                    const std::size_t mine = claim();
                    lock.unlock();
                    work(mine);
                    lock.lock();
                    continue;
                }
                m_awaited = chunk;
                m_done.wait(lock);
                m_awaited = NotDone;
            }
            lock.unlock();
            for (std::size_t k = 0; k < slot.produced; ++k)
                take(slot.first + k, slot.results[k]);
            if (slot.error)
                std::rethrow_exception(slot.error);
            taken += slot.size;
            lock.lock();
            ++m_consumed;
            // Threads that found no free slot are woken once half the slots
            // are free again, not for each one: on a busy machine the
            // calling thread gets a core only now and then, and waking a
            // thread for every result taken would cost more than the work.
            if (m_waitingForRoom != 0 && m_nextChunk - m_consumed <= m_slots.size() / 2)
                m_room.notify_all();
        }
    }

private:
    static constexpr std::size_t MaxChunkSize = 16;
    static constexpr std::size_t NotDone = std::numeric_limits<std::size_t>::max();

    // Items that went out together, and their results.
    struct Slot {
        std::size_t done = NotDone; // the chunk whose results these are, once they are all in
        std::size_t first = 0;
        std::size_t size = 0;
        std::size_t produced = 0;
        std::exception_ptr error; // what run threw for the item after the last produced
        std::vector<Result> results;
    };

    Slot& slotOf(std::size_t chunk) { return m_slots[chunk % m_slots.size()]; }

    // Under the mutex. A chunk is handed out only while its slot is free,
    // and never once an earlier item has failed.
    bool claimable() const
    {
        return !m_abandoned && m_nextItem < m_count && m_nextChunk < m_consumed + m_slots.size()
            && m_nextItem <= m_firstFailure.load(std::memory_order_relaxed);
    }

    bool finished() const
    {
        return m_abandoned || m_nextItem >= m_count || m_nextItem > m_firstFailure.load(std::memory_order_relaxed);
    }

    // Under the mutex. Items go out a few at a time while many are left, so
    // that a warm cache, where an item takes microseconds, does not pay a
    // hand-over for each; one at a time towards the end and in small
    // folders, so that no thread is left alone with a long run of them
    // while the others have nothing to do.
    std::size_t claim()
    {
        const std::size_t chunk = m_nextChunk++;
        Slot& slot = slotOf(chunk);
        slot.first = m_nextItem;
        slot.size = std::clamp<std::size_t>((m_count - m_nextItem) / (m_threadCount * 8), 1, MaxChunkSize);
        m_nextItem += slot.size;
        return chunk;
    }

    void help()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!claimable() && !finished()) {
                ++m_waitingForRoom;
                m_room.wait(lock, [this] { return claimable() || finished(); });
                --m_waitingForRoom;
            }
            if (!claimable())
                return;
            const std::size_t mine = claim();
            lock.unlock();
            work(mine);
            lock.lock();
        }
    }

    // Runs the items of one chunk, outside the mutex, then marks it done.
    void work(std::size_t chunk)
    {
        Slot& slot = slotOf(chunk);
        std::size_t produced = 0;
        std::exception_ptr error;
        for (std::size_t i = slot.first; i < slot.first + slot.size; ++i) {
            if (i > m_firstFailure.load(std::memory_order_relaxed))
                break; // dropped: an earlier item failed
            try {
                slot.results[i - slot.first] = m_run(i);
            } catch (...) {
                error = std::current_exception();
                lowerFirstFailure(i);
                break;
            }
            ++produced;
        }
        bool awaited = false;
        {
            std::lock_guard lock(m_mutex);
            slot.produced = produced;
            slot.error = error;
            slot.done = chunk;
            awaited = m_awaited == chunk;
        }
        if (awaited)
            m_done.notify_one();
        // Others waiting for room must see that nothing after a failure is
        // left to do.
        if (error)
            m_room.notify_all();
    }

    void lowerFirstFailure(std::size_t i)
    {
        std::size_t seen = m_firstFailure.load();
        while (i < seen && !m_firstFailure.compare_exchange_weak(seen, i)) {
        }
    }

    Run& m_run;
    const std::size_t m_count;
    const std::size_t m_threadCount;
    std::vector<Slot> m_slots;

    std::mutex m_mutex;
    std::condition_variable m_done; // a chunk is done: the calling thread waits for its next one
    std::condition_variable m_room; // a slot is free: the other threads wait to claim
    std::size_t m_nextChunk = 0; // the next chunk to hand out
    std::size_t m_nextItem = 0; // the first item of that chunk
    std::size_t m_consumed = 0; // chunks taken, in order
    std::size_t m_waitingForRoom = 0;
    std::size_t m_awaited = NotDone; // the chunk the calling thread sleeps for
    bool m_abandoned = false;
    // The earliest item known to have failed; nothing after it is started.
    std::atomic<std::size_t> m_firstFailure { std::numeric_limits<std::size_t>::max() };

    std::vector<std::thread> m_threads;
};

} // namespace detail

template <class Result, class Run, class Take>
void runInOrder(std::size_t count, unsigned inFlight, Run&& run, Take&& take)
{
    if (inFlight <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            Result result = run(i);
            take(i, result);
        }
        return;
    }
    detail::InOrderRun<Result, std::remove_reference_t<Run>> inOrder(count, inFlight, run);
    inOrder.takeAll(take);
}

} // namespace mountlist
