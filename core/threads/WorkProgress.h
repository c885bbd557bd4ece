// How far a long job has come and whether it was asked to stop: written by the thread
// doing the work, read by a timer of the window's. Plain atomics, so that telling one
// more item done costs no more than an add, and nothing is ever sent per item.
#pragma once

#include <atomic>
#include <cstddef>

// Thrown by work that stops by leaving through an exception; the one who started it
// catches it and knows the work was stopped, not failed.
struct WorkStopped {};

class WorkProgress {
public:
    WorkProgress() = default;
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // How many items the work has in all; 0 while it does not know yet.
    void SetTotal(std::size_t total) { m_total.store(total, std::memory_order_relaxed); }
    void SetDone(std::size_t done) { m_done.store(done, std::memory_order_relaxed); }
    void Advance(std::size_t by = 1) { m_done.fetch_add(by, std::memory_order_relaxed); }
    std::size_t Done() const { return m_done.load(std::memory_order_relaxed); }
    std::size_t Total() const { return m_total.load(std::memory_order_relaxed); }

    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    void ThrowIfStopped() const
    {
        if (StopRequested())
            throw WorkStopped();
    }

private:
    std::atomic<std::size_t> m_done{0};
    std::atomic<std::size_t> m_total{0};
    std::atomic<bool> m_stop{false};
};
