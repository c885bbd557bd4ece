// Keeps the versions of saves in the history on a thread of its own, so that a save
// never waits for the history: the saving thread only hands the save over. Work is done
// in the order it was handed over. What waits is bounded: beyond kMostWaiting saves, or
// kMostWaitingBytes of bytes in memory, a save is not kept and that is told as a failure.
#pragma once

#include "files/FileStamp.h"
#include "history/FileSave.h"
#include "history/History.h"
#include "threads/JobThread.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <variant>

class HistoryWriter {
public:
    static constexpr std::size_t kMostWaiting = 64;
    static constexpr std::size_t kMostWaitingBytes = std::size_t{64} << 20;

    // How one piece of work went: the failure, if any, and a damaged database set aside
    // on the way.
    struct Outcome {
        std::optional<HistoryError> failure;
        std::optional<std::filesystem::path> setAside;
        bool thinning = false; // the work was a thinning, not a save's versions
    };
    // Told on the writer's thread after each piece of work, and on the handing thread for
    // a save that could not wait.
    using Report = std::function<void(const Outcome& outcome)>;

    HistoryWriter(std::filesystem::path database, Report report);
    // Does what was handed over first.
    ~HistoryWriter() = default;
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    const std::filesystem::path& database() const { return m_history.path(); }

    // Keeps what the save replaced and what it wrote.
    void Keep(FileSave save);
    // Applies the keeping rules at the time it runs, and the budget in bytes.
    void Thin(std::uint64_t budget);
    // Returns once everything handed over is done.
    void Flush();

private:
    struct ThinJob {
        std::uint64_t budget;
    };
    using Job = std::variant<FileSave, ThinJob>;
    static std::size_t BytesHeld(const Job& job);
    void Hand(Job job);
    void DoJob(Job& job);
    std::optional<HistoryError> Do(FileSave& save);
    std::optional<HistoryError> KeepReplaced(FileSave& save);
    std::optional<HistoryError> KeepWritten(FileSave& save);
    std::optional<HistoryError> Do(const ThinJob& job);

    History m_history;
    const Report m_report;
    // Touched by the writer's thread alone: each file as it was when its written bytes
    // were read from it. A save that replaces the file as it was then replaces bytes
    // kept already, and a large index need not be read and hashed a second time.
    std::map<std::filesystem::path, FileStamp> m_readWritten;
    // Last: starts once the rest is there.
    JobThread<Job> m_thread{[this](Job& job) { DoJob(job); }};
};
