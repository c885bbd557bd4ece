#include "FileWatcher.h"

bool FileWatcher::Signature::operator==(const Signature& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

FileWatcher::FileWatcher(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatcher::Check);
    connect(&m_folderWatch, &FolderWatch::changed, this, &FileWatcher::Check);
    // A file replaced by a rename before the folder's watch was in place is found here.
    connect(&m_folderWatch, &FolderWatch::watching, this, &FileWatcher::Check);
}

void FileWatcher::watch(const std::filesystem::path& file)
{
    if (file == m_file) {
        acceptCurrent();
        return;
    }
    if (m_watched.exists)
        m_watcher.removePath(m_filePath);
    m_file = file;
    m_filePath = file.empty() ? QString() : FolderWatch::NameOf(file);
    m_watched = {};
    m_taken = {};
    // The folder's watch stays while the files watched are in it: adding a watch on a
    // folder costs the kernel a walk over every file in it, and NoteDAT holds all notes.
    const QString folder =
        file.has_parent_path() ? FolderWatch::NameOf(file.parent_path()) : QString();
    if (!file.empty() && folder != m_folderPath) {
        m_folderPath = folder;
        m_folderWatch.watch(m_folderPath);
    }
    acceptCurrent();
    emit fileWatched();
}

void FileWatcher::acceptCurrent()
{
    if (m_file.empty())
        return;
    m_taken = SignatureOf(m_file);
    Follow(m_taken);
}

FileWatcher::Signature FileWatcher::SignatureOf(const std::filesystem::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

void FileWatcher::Follow(const Signature& now)
{
    if (!now.exists || (now.device == m_watched.device && now.inode == m_watched.inode))
        return;
    if (m_watched.exists)
        m_watcher.removePath(m_filePath);
    m_watcher.addPath(m_filePath);
    m_watched = now;
}

void FileWatcher::Check()
{
    if (m_file.empty())
        return;
    const Signature now = SignatureOf(m_file);
    Follow(now);
    if (now == m_taken)
        return;
    m_taken = now;
    if (now.exists)
        emit changedOutside();
    else
        emit gone();
}
