// Runs searches of the notebook on a thread of their own, one at a time, so that the
// window never waits for one: a new search stops the one running, whose results are
// then never delivered. Results arrive on the window's thread through the signals.
#pragma once

#include "find/NotebookFind.h"

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

class FindWorker : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindWorker)

public:
    // The thread and the kept notes come with the first search. osPath turns the notes'
    // code-page paths into the OS's names on the search's thread; none: the program's.
    explicit FindWorker(OsPathOf osPath = nullptr, QObject* parent = nullptr);
    // Stops the search running and waits for the thread to end.
    ~FindWorker() override;

    // Stops the search running, if any, and starts this one.
    void start(std::shared_ptr<const FindSnapshot> snapshot, FindRequest request);
    // Stops the search running; nothing more of it is delivered.
    void stop();
    // Stops the search running and lets go of the notes kept for earlier searches.
    void dropKeptNotes();
    bool running() const { return m_delivering != 0; }

signals:
    // The hits are the receiver's to take.
    void hitsFound(std::shared_ptr<std::vector<FindHit>> hits);
    void finished(const FindSummary& summary);
    // The search ended in an exception; what it found before was delivered.
    void failed();

private:
    struct Job {
        std::uint64_t number = 0;
        std::shared_ptr<const FindSnapshot> snapshot;
        FindRequest request;
    };

    void Loop(std::stop_token threadStop);
    void StartThread();
    // Runs on the thread; the emit runs on the window's, unless a newer search came.
    template <class Emit> void Deliver(std::uint64_t number, Emit emitIt);

    const OsPathOf m_osPath;
    const std::filesystem::path m_storeFolder; // the notes' bytes between runs
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<Job> m_pending; // only the newest search waits
    bool m_dropPending = false;
    std::stop_source m_running;           // of the search on the thread
    std::uint64_t m_lastNumber = 0;       // on the window's thread
    std::uint64_t m_delivering = 0;       // the search whose results are delivered; 0: none
    std::unique_ptr<FindEngine> m_engine; // on the thread only
    std::jthread m_thread;                // last: it ends before the rest goes
};
