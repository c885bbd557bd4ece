// The history of every note and index the program writes: each version it replaced and
// each it wrote, kept in one SQLite database per user, found again by the file's name.
//
// Keeping a version never fails a save: Keep and KeepSave throw nothing and say what
// went wrong, for the caller to tell the user once. Every function may be called from
// any thread; the calls on one object take turns, so a window that lists versions while
// another thread keeps them gives each its own object (the database lets readers read
// while a writer writes). Programs that share the database wait for each other's writes
// up to busyWait.
//
// A damaged database is set aside under a name with the time and a new one begun;
// TakeSetAside tells the caller once.
#pragma once

#include "history/HistoryError.h"
#include "history/HistoryThinning.h"
#include "history/HistoryVersion.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HistoryStore;

// $XDG_DATA_HOME/Plumaro/history.sqlite, or ~/.local/share/... when that is not set
// (or not absolute).
std::filesystem::path DefaultHistoryPath();

// The name a file's versions are kept under: absolute, with links and "." and ".."
// resolved as far as the file system has them, in the OS's bytes. It needs no file: the
// versions of a note deleted since are found by its old name.
std::string HistoryNameOf(const std::filesystem::path& file);

class History {
public:
    explicit History(std::filesystem::path database,
                     std::chrono::milliseconds busyWait = std::chrono::seconds(5));
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Keeps bytes as file's content at when, unless they are its newest version
    // already. Nothing when it worked, else why (and nothing was kept).
    [[nodiscard]] std::optional<HistoryError> Keep(const std::filesystem::path& file,
                                                   std::string_view bytes,
                                                   HistoryTime when = HistoryNow()) noexcept;
    // A save: the bytes it replaced (none for a new file) and those it wrote, both kept
    // or neither.
    [[nodiscard]] std::optional<HistoryError> KeepSave(const std::filesystem::path& file,
                                                       std::optional<std::string_view> replaced,
                                                       std::string_view written,
                                                       HistoryTime when = HistoryNow()) noexcept;

    // The versions of file, newest first; none when there is no database yet. Throws
    // HistoryError.
    std::vector<HistoryVersion> Versions(const std::filesystem::path& file);
    // A version's bytes, whole. Throws HistoryError: NoSuchVersion, DamagedVersion, ...
    std::string Read(VersionId id);
    // Applies the keeping rules at now (KeepingRules.h) and the budget, in bytes of the
    // database (HistoryThinning.h). Throws HistoryError.
    ThinReport Thin(HistoryTime now, std::uint64_t budget = kDefaultHistoryBudget);

    // The name a damaged database was set aside under, once after it was.
    std::optional<std::filesystem::path> TakeSetAside();

private:
    struct Connection;
    // The store, opened when first needed (made with create); none when there is no
    // database and create is false.
    HistoryStore* Store(bool create);
    void SetAside();
    template <typename Work> auto WithStore(bool create, Work work);

    const std::filesystem::path m_path;
    const std::chrono::milliseconds m_busyWait;
    std::mutex m_mutex;
    std::unique_ptr<Connection> m_connection;
    std::optional<std::filesystem::path> m_setAside;
};
