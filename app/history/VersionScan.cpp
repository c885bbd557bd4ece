/*
 * Walks the versions on a worker thread with one read held ahead, so that each can be summarised
 * beside its predecessor. The destructor raises the stop flag, then joins; Run looks at the flag
 * once a row, so closing waits for the row under way.
 */
#include "history/VersionScan.h"

#include "history/History.h"

#include <optional>

VersionScan::VersionScan(std::filesystem::path database, std::vector<VersionId> versions,
                         Summary summary, QObject* parent)
    : QObject(parent), m_database(std::move(database)), m_versions(std::move(versions)),
      m_summary(std::move(summary))
{}

VersionScan::~VersionScan()
{
    m_stop = true;
    wait();
}

void VersionScan::start()
{
    // Run calls front(), so an empty list must not start it; assigning over a thread still
    // joinable would end the program.
    if (!m_thread.joinable() && !m_versions.empty())
        m_thread = std::thread([this] { Run(); });
}

void VersionScan::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void VersionScan::Run()
{
    History history(m_database);
    // A version that cannot be read: damaged (said), or the database would not answer now
    // (its cells stay empty).
    struct Read {
        std::optional<std::string> bytes;
        bool damaged = false;
    };
    const auto read = [&history](VersionId id) {
        Read result;
        try {
            result.bytes = history.Read(id);
        } catch (const HistoryError& error) {
            result.damaged = error.fault() == HistoryFault::DamagedVersion;
        }
        return result;
    };
    const std::string none;
    Read next = read(m_versions.front());
    for (std::size_t row = 0; row < m_versions.size() && !m_stop; ++row) {
        const Read current = std::move(next);
        const bool oldest = row + 1 == m_versions.size();
        // Each version is read once though used twice: with three versions, row 0 reads 1, row 1
        // reads 2 and row 2 reads nothing, each taking as current what was read as next.
        next = oldest ? Read{} : read(m_versions[row + 1]);
        const int shownRow = static_cast<int>(row);
        if (current.damaged) {
            emit damaged(shownRow);
            continue;
        }
        if (!current.bytes)
            continue;
        const std::string* older = oldest ? &none : next.bytes ? &*next.bytes : nullptr;
        emit summarised(shownRow, m_summary(*current.bytes, older));
    }
}
