// Works out the columns of a versions list on a thread of its own, newest version first,
// while the dialog is up: each version must be read whole (and a tree version loaded and
// compared), which for a large index takes longer than a window may wait. It reads
// through a History object of its own on the same database, as the history advises for
// a reader beside other users. Stopped and waited for when it goes.
#pragma once

#include "history/HistoryVersion.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class VersionScan : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionScan)

public:
    // The cells of one version from its bytes and those of the version before it: empty
    // for the oldest, null when that one cannot be read. Runs on the scan's thread.
    using Summary = std::function<QStringList(const std::string& bytes, const std::string* older)>;

    VersionScan(std::filesystem::path database, std::vector<VersionId> versions, Summary summary,
                QObject* parent = nullptr);
    ~VersionScan() override;

    void start();
    // Blocks until every version has been gone through (for tests and benchmarks).
    void wait();

signals:
    // Delivered on the thread the scan belongs to.
    void summarised(int row, const QStringList& cells);
    void damaged(int row);

private:
    void Run();

    const std::filesystem::path m_database;
    const std::vector<VersionId> m_versions;
    const Summary m_summary;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
