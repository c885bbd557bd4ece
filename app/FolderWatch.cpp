#include "FolderWatch.h"

#include <QByteArray>
#include <QFile>

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {}

FolderWatch::~FolderWatch()
{
    m_thread.quit();
    m_thread.wait();
    // Its thread has ended: it can go from here, with the requests it did not take.
    delete m_watcher;
}

QString FolderWatch::NameOf(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

void FolderWatch::watch(const QString& folder)
{
    if (folder == m_folder)
        return;
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher;
        m_watcher->moveToThread(&m_thread);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::changed);
        m_thread.start();
    }
    // In the order asked: the thread takes one request after the other.
    QMetaObject::invokeMethod(m_watcher, [this, watcher = m_watcher, old = m_folder, folder] {
        if (!old.isEmpty())
            watcher->removePath(old);
        if (!folder.isEmpty())
            watcher->addPath(folder);
        emit watching(folder);
    });
    m_folder = folder;
}
