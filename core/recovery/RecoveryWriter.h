// Writes one program's recovery file on a thread of its own, so that keeping unsaved
// work never makes typing wait for the disk. Work is done in the order it was handed
// over; of several records waiting, only the newest is written.
#pragma once

#include "files/FileError.h"
#include "recovery/ListSnapshot.h"
#include "recovery/RecoveryFolder.h"
#include "threads/JobThread.h"

#include <functional>
#include <memory>
#include <string>

class RecoveryWriter {
public:
    // Told on the writer's thread when a write fails.
    using FailureReport = std::function<void(const FileError& error)>;

    RecoveryWriter(RecoveryFolder folder, std::filesystem::path file, FailureReport failed);
    // Does what was handed over first.
    ~RecoveryWriter() = default;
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
    void Do(Job& job);

    const RecoveryFolder m_folder;
    const std::filesystem::path m_file;
    const FailureReport m_failed;

    // Touched by the writer's thread alone.
    std::optional<TreeDigest> m_treeWritten;
    bool m_fileWritten = false;
    // Last: starts once the rest is there.
    JobThread<Job> m_thread{[this](Job& job) { Do(job); }};
};
