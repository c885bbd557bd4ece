// Watches one folder for the conflict copies sync tools make of the files in it: the
// folder is looked through when it is named, and again whenever it changes, so that
// finding a file's copies costs nothing more.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class ConflictCopyWatcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConflictCopyWatcher)

public:
    // A change in the folder is looked at once this long has passed without another:
    // a save or a sync makes several at once.
    static constexpr int kSettleDelay = 200;

    explicit ConflictCopyWatcher(QObject* parent = nullptr);

    // Watches this folder from now on (an empty path: none) and looks through it now.
    void watch(const std::filesystem::path& folder);
    const std::filesystem::path& folder() const { return m_folder; }
    // The copies of the file named name in the folder (copies of copies among them),
    // sorted by name.
    std::vector<std::filesystem::path> copiesOf(std::string_view name) const;
    // Looks through the folder now.
    void recheck();

signals:
    // The copies in the folder are others than before (some came or went).
    void copiesChanged();

private:
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    std::filesystem::path m_folder;
    // Copies' names by the name of the file they were made of.
    std::map<std::string, std::vector<std::string>, std::less<>> m_copies;
};
