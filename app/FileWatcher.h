// Watches one file (the shown note's, the open index) for changes made by other programs.
#pragma once

#include "FolderWatch.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <filesystem>
#include <sys/stat.h>

class FileWatcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileWatcher)

public:
    explicit FileWatcher(QObject* parent = nullptr);

    // Watches this file from now on (an empty path: none) and takes it as it is now.
    void watch(const std::filesystem::path& file);
    // Takes the file as it is now: after a write of our own, so that it is not reported.
    void acceptCurrent();
    const std::filesystem::path& file() const { return m_file; }

signals:
    // The watched file differs from the one last taken: written, replaced by a rename,
    // or made anew.
    void changedOutside();
    // Another file is watched from now on.
    void fileWatched();
    // No file is under the name any more: removed, renamed away, or something that is
    // not a file (a folder) put in its place.
    void gone();

private:
    // What tells one state of a file from another without reading it.
    struct Signature {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Signature& other) const;
    };
    static Signature SignatureOf(const std::filesystem::path& file);
    void Check();
    // Moves the file's watch to the file now under the name, which a rename replaces.
    void Follow(const Signature& now);

    QFileSystemWatcher m_watcher;
    FolderWatch m_folderWatch;
    std::filesystem::path m_file;
    QString m_filePath;   // m_file as the watcher names it
    QString m_folderPath; // its folder: a file replaced by a rename is seen there
    Signature m_taken;
    Signature m_watched; // the file the watch is on (it follows the inode, not the name)
};
