// Watches the folder of one file for the conflict copies sync tools make of it: they are
// looked for when the file is named, and again whenever the folder changes.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <vector>

class ConflictCopyWatcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConflictCopyWatcher)

public:
    // A change in the folder is looked at once this long has passed without another:
    // a save or a sync makes several at once.
    static constexpr int kSettleDelay = 200;

    explicit ConflictCopyWatcher(QObject* parent = nullptr);

    // Watches file's folder from now on (an empty path: none) and looks for its copies:
    // all it finds are new.
    void watch(const std::filesystem::path& file);
    const std::filesystem::path& file() const { return m_file; }
    // The copies found, sorted by name.
    const std::vector<std::filesystem::path>& copies() const { return m_copies; }
    // Looks for the copies now.
    void recheck();

signals:
    // Copies came that were not there before; count is how many there are now.
    void copiesFound(int count);
    // The copies are others than before (some came or went).
    void copiesChanged();

private:
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    std::filesystem::path m_file;
    std::vector<std::filesystem::path> m_copies;
};
