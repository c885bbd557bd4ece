/*
 * Raises a signal when the watched note's file no longer matches the last signature accepted for
 * it. Both the file and its folder are watched, because a file replaced by a rename is a new
 * inode, which the old file's watch does not follow. acceptCurrent() takes the file's present
 * state as known, so a change accepted before Check() runs is not announced.
 */
#include "NoteWatcher.h"

#include <QByteArray>
#include <QFile>

namespace {

QString WatcherName(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace

bool NoteWatcher::Signature::operator==(const Signature& other) const
{
    // Device and inode tell a replaced file apart even if size and time were carried over.
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

NoteWatcher::NoteWatcher(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &NoteWatcher::Check);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &NoteWatcher::Check);
}

void NoteWatcher::watch(const std::filesystem::path& file)
{
    if (file == m_file) {
        acceptCurrent();
        return;
    }
    if (m_watched.exists)
        m_watcher.removePath(m_filePath);
    m_file = file;
    m_filePath = file.empty() ? QString() : WatcherName(file);
    m_watched = {};
    m_taken = {};
    // The folder's watch stays while the notes shown are in it: adding a watch on a
    // folder costs the kernel a walk over every file in it, and NoteDAT holds them all.
    const QString folder = file.has_parent_path() ? WatcherName(file.parent_path()) : QString();
    // With an empty path the folder's watch stays, and Check() returns at once on its notices.
    if (!file.empty() && folder != m_folderPath) {
        if (!m_folderPath.isEmpty())
            m_watcher.removePath(m_folderPath);
        m_folderPath = folder;
        if (!m_folderPath.isEmpty())
            m_watcher.addPath(m_folderPath);
    }
    acceptCurrent();
    emit fileWatched();
}

void NoteWatcher::acceptCurrent()
{
    if (m_file.empty())
        return;
    m_taken = SignatureOf(m_file);
    Follow(m_taken);
}

NoteWatcher::Signature NoteWatcher::SignatureOf(const std::filesystem::path& file)
{
    struct stat status {};
    // A missing file and anything but a regular file give the same empty signature.
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

void NoteWatcher::Follow(const Signature& now)
{
    // The watch belongs to an inode, so it is renewed only when device or inode differ. A vanished
    // file leaves m_watched as it was.
    if (!now.exists || (now.device == m_watched.device && now.inode == m_watched.inode))
        return;
    if (m_watched.exists)
        m_watcher.removePath(m_filePath);
    m_watcher.addPath(m_filePath);
    m_watched = now;
}

void NoteWatcher::Check()
{
    if (m_file.empty())
        return;
    const Signature now = SignatureOf(m_file);
    Follow(now);
    if (now == m_taken)
        return;
    // Stored before the signal: the file's and the folder's notices of one change both come here,
    // and the second finds nothing new. A vanished file is recorded without a signal, so its
    // return counts as a change.
    m_taken = now;
    if (now.exists)
        emit changedOutside();
}
