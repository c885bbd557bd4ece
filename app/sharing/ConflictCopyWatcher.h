// Watches one folder for the conflict copies sync tools make of the files in it: the
// folder is looked through when it is first named (its copies taken from the cache when
// it has not changed since the last look), and again whenever it changes, so that finding
// a file's copies costs nothing more. A notes folder may hold a million files: looking
// through it takes a good part of a second, so it is done on a thread of its own, once the
// window had its chance to paint.
#pragma once

#include "FolderWatch.h"

#include <QObject>
#include <QThreadPool>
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
    // Copies' names by the name of the file they were made of.
    using Copies = std::map<std::string, std::vector<std::string>, std::less<>>;
    // What one look found; not settled: too soon after a change to be kept for later.
    struct Listing {
        Copies copies;
        bool settled = true;
    };

    // A change in the folder is looked at once this long has passed without another:
    // a save or a sync makes several at once.
    static constexpr int kSettleDelay = 200;
    // A folder listed within a second of a change is listed again after this, so that
    // the next start can take the copies from the cache instead of listing the folder.
    static constexpr int kSettleAgainDelay = 1500;

    explicit ConflictCopyWatcher(QObject* parent = nullptr);
    ~ConflictCopyWatcher() override;

    // Watches this folder from now on (an empty path: none) and looks through it soon;
    // the folder watched already is looked at again only when it changes.
    void watch(const std::filesystem::path& folder);
    const std::filesystem::path& folder() const { return m_folder; }
    // The copies of the file named name in the folder (copies of copies among them),
    // sorted by name.
    std::vector<std::filesystem::path> copiesOf(std::string_view name) const;
    // Looks through the folder now, on this thread: after the user moved a copy away.
    void recheck();
    // A look through the folder is due or under way.
    bool looking() const { return m_looksDue > 0; }

signals:
    // The copies in the folder are others than before (some came or went).
    void copiesChanged();

private:
    void LookInBackground();
    // A look's result, unless another look began after it.
    void Take(unsigned look, Listing found);

    FolderWatch m_watcher;
    QTimer m_settle;
    QTimer m_again;
    std::filesystem::path m_folder;
    Copies m_copies;
    unsigned m_look = 0;      // counts the looks begun, so that a late one is known
    unsigned m_watchLook = 0; // m_look when the folder was named
    int m_looksDue = 0;
    QThreadPool m_looker; // one thread: the looks end in the order they began
};
