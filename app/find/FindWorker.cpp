/*
 * Hands searches from the window's thread to one worker thread and brings their results back.
 * start puts the job in the single slot m_pending, under m_mutex, and wakes Loop, which runs the
 * engine with the lock released. Deliver posts results as queued calls carrying the job's number,
 * and m_delivering, used on the window's thread only, decides whether they still count. The engine
 * belongs to the worker thread, so dropKeptNotes asks for its removal through a flag.
 */
#include "find/FindWorker.h"

#include "CodePage.h"
#include "files/UserFolders.h"

#include <QMetaObject>

FindWorker::FindWorker(OsPathOf osPath, QObject* parent)
    : QObject(parent),
      m_osPath(osPath ? std::move(osPath) : [](std::string_view path) { return OsPath(path); }),
      m_storeFolder(UserFolder("XDG_CACHE_HOME", ".cache") / "Plumaro" / "notes")
{}

FindWorker::~FindWorker()
{
    if (!m_thread.joinable())
        return;
    {
        // The wait in Loop returns true while a job is pending, even after the thread is asked to
        // stop, so the slot is emptied first; otherwise that job would still run before the join
        // returns.
        const std::scoped_lock lock(m_mutex);
        m_running.request_stop();
        m_pending.reset();
    }
    m_thread.request_stop();
    m_thread.join();
}

void FindWorker::start(std::shared_ptr<const FindSnapshot> snapshot, FindRequest request)
{
    m_delivering = ++m_lastNumber;
    {
        const std::scoped_lock lock(m_mutex);
        m_running.request_stop();
        m_pending = Job{m_delivering, std::move(snapshot), std::move(request)};
    }
    StartThread();
    m_wake.notify_one();
}

void FindWorker::stop()
{
    // No search is numbered 0, so calls already queued are dropped when they arrive.
    m_delivering = 0;
    const std::scoped_lock lock(m_mutex);
    m_running.request_stop();
    m_pending.reset();
}

void FindWorker::dropKeptNotes()
{
    stop();
    if (!m_thread.joinable())
        return; // nothing was ever kept
    {
        const std::scoped_lock lock(m_mutex);
        m_dropPending = true;
    }
    m_wake.notify_one();
}

void FindWorker::StartThread()
{
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { Loop(stop); });
}

template <class Emit> void FindWorker::Deliver(std::uint64_t number, Emit emitIt)
{
    QMetaObject::invokeMethod(
        this,
        [this, number, emitIt] {
            if (number == m_delivering)
                emitIt();
        },
        Qt::QueuedConnection);
}

void FindWorker::Loop(std::stop_token threadStop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_wake.wait(lock, threadStop, [this] { return m_pending || m_dropPending; }))
            return;
        // Handled before the job, so that a search started right after dropKeptNotes does not run
        // on the old engine.
        if (m_dropPending) {
            m_dropPending = false;
            m_engine.reset();
        }
        if (!m_pending)
            continue;
        Job job = std::move(*m_pending);
        m_pending.reset();
        // Made under the same lock that took the job, so a stop request meets the job either in
        // the slot or with its own source.
        m_running = std::stop_source();
        const std::stop_token stop = m_running.get_token();
        lock.unlock();

        const std::uint64_t number = job.number;
        // Nothing leaves the thread: an exception there would end the program, and the
        // user's unsaved work with it.
        try {
            if (!m_engine)
                m_engine = std::make_unique<FindEngine>(m_osPath,
                                                        FindOptions{.storeFolder = m_storeFolder});
            const FindSummary summary =
                m_engine->Run(*job.snapshot, job.request, stop, [&](std::vector<FindHit>&& hits) {
                    auto shared = std::make_shared<std::vector<FindHit>>(std::move(hits));
                    Deliver(number, [this, shared] { emit hitsFound(shared); });
                });
            if (summary.completed) {
                Deliver(number, [this, summary] {
                    // Cleared before the signal, so that running() is false in its slots and a
                    // search they start keeps its number.
                    m_delivering = 0;
                    emit finished(summary);
                });
                // After the results: a search asked for meanwhile stops the writing.
                m_engine->StoreKeptNotes(stop);
            }
        } catch (...) {
            // What the engine kept may be half-made: the next search starts afresh.
            m_engine.reset();
            Deliver(number, [this] {
                m_delivering = 0;
                emit failed();
            });
        }
        lock.lock();
    }
}
