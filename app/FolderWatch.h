// Watches one folder for changes in it, the watch added on a thread of its own: the first
// watch of a folder costs the kernel a walk over every name in it (about 0.1 s for a
// million notes), which would keep the window from its first paint.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QThread>
#include <filesystem>

class FolderWatch : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderWatch)

public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // A file's or folder's name as the watches take it.
    static QString NameOf(const std::filesystem::path& path);

    // Watches this folder from now on (an empty name: none); watching() tells when the
    // watch is in place. Changes made before then are not reported: whoever needs them
    // compares what it knows with the folder once watching() comes.
    void watch(const QString& folder);

signals:
    // The watch of this folder is in place (or could not be placed).
    void watching(const QString& folder);
    // Something in the folder watched changed.
    void changed();

private:
    QThread m_thread;
    QFileSystemWatcher* m_watcher = nullptr; // lives on m_thread, made at the first watch
    QString m_folder;
};
