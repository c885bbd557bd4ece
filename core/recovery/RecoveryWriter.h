// Writes one program's recovery file on a thread of its own, so that keeping unsaved
// work never makes typing wait for the disk. Work is done in the order it was handed
// over; of several records waiting, only the newest is written.
#pragma once

#include "files/FileError.h"
#include "recovery/ListSnapshot.h"
#include "recovery/RecoveryFolder.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class RecoveryWriter {
public:
    // Told on the writer's thread when a write fails.
    using FailureReport = std::function<void(const FileError& error)>;

    RecoveryWriter(RecoveryFolder folder, std::filesystem::path file, FailureReport failed);
    // Does what was handed over first.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    const std::filesystem::path& File() const { return m_file; }

    // Writes the record. With a tree snapshot the tree is written first and the record
    // names it; with keepsTree alone the record names the tree written last; otherwise
    // it has none. A record with a note takes its text from noteText, when given, on
    // the writer's thread.
    void Keep(RecoveryRecord record, bool keepsTree, std::shared_ptr<const ListSnapshot> tree,
              std::function<std::string()> noteText = nullptr);
    // Removes the file: its work was saved.
    void Forget();
    // Moves the file into dropped/: the user let its work go.
    void Drop();
    // Returns once everything handed over is done.
    void Flush();

private:
    struct Job {
        enum class Kind { Keep, Forget, Drop } kind;
        RecoveryRecord record;
        bool keepsTree = false;
        std::shared_ptr<const ListSnapshot> tree;
        std::function<std::string()> noteText;
    };
    void Hand(Job job);
    void Run();
    void Do(Job& job);

    const RecoveryFolder m_folder;
    const std::filesystem::path m_file;
    const FailureReport m_failed;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    // Touched by the writer's thread alone.
    std::optional<TreeDigest> m_treeWritten;
    bool m_fileWritten = false;
    std::thread m_thread; // last: starts once the rest is there
};
