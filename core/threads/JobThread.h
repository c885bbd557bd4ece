// Work done on a thread of its own, one job at a time in the order handed over, so that
// the thread that hands it over never waits for it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

template <typename Job> class JobThread {
public:
    // work runs on the thread, for each job.
    explicit JobThread(std::function<void(Job& job)> work)
        : m_work(std::move(work)), m_thread([this] { Run(); })
    {}
    // Does what was handed over first.
    ~JobThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Hands work over through queue, which gets the jobs still waiting, to add to (or to
    // merge with one of them, or to leave as they are).
    template <typename Queue> void Hand(Queue queue)
    {
        {
            std::lock_guard lock(m_mutex);
            queue(m_jobs);
        }
        m_changed.notify_all();
    }
    // Returns once everything handed over is done.
    void Flush()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // stopping, with nothing left to do
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
            lock.unlock();
            m_work(job);
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    const std::function<void(Job& job)> m_work;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once the rest is there
};
