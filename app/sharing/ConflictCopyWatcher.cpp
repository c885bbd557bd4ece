#include "ConflictCopyWatcher.h"

#include "files/FileError.h"
#include "files/FolderListing.h"
#include "sharing/ConflictCopyName.h"

#include <QFile>
#include <algorithm>

ConflictCopyWatcher::ConflictCopyWatcher(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleDelay);
    connect(&m_settle, &QTimer::timeout, this, &ConflictCopyWatcher::recheck);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
}

void ConflictCopyWatcher::watch(const std::filesystem::path& file)
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_file = file;
    m_copies.clear();
    if (!file.empty())
        m_watcher.addPath(QFile::decodeName(QByteArray::fromStdString(file.parent_path())));
    recheck();
}

void ConflictCopyWatcher::recheck()
{
    m_settle.stop();
    std::vector<std::filesystem::path> found;
    if (!m_file.empty()) {
        const std::string name = m_file.filename();
        try {
            for (const FolderEntry& entry : ListFolder(m_file.parent_path()))
                if (entry.kind == EntryKind::File && IsConflictCopyOf(entry.name, name))
                    found.push_back(m_file.parent_path() / entry.name);
        } catch (const FileError&) {
            // A folder that cannot be listed holds no copies we could merge.
        }
        std::ranges::sort(found);
    }
    if (found == m_copies)
        return;
    const bool came = std::ranges::any_of(found, [this](const std::filesystem::path& copy) {
        return std::ranges::find(m_copies, copy) == m_copies.end();
    });
    m_copies = std::move(found);
    emit copiesChanged();
    if (came)
        emit copiesFound(static_cast<int>(m_copies.size()));
}
