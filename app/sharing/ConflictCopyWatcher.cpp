#include "ConflictCopyWatcher.h"

#include "files/FileError.h"
#include "files/FolderListing.h"
#include "sharing/ConflictCopyName.h"

#include <QFile>
#include <algorithm>

namespace {

using Copies = ConflictCopyWatcher::Copies;

Copies ListCopies(const std::filesystem::path& folder)
{
    Copies found;
    if (folder.empty())
        return found;
    try {
        // Only the copies' names are looked at: a notes folder may hold a million.
        const auto isCopy = [](std::string_view name) {
            return ConflictCopyOriginal(name).has_value();
        };
        for (const FolderEntry& entry : ListFolder(folder, std::nullopt, isCopy)) {
            if (entry.kind != EntryKind::File)
                continue;
            std::optional<std::string> original = ConflictCopyOriginal(entry.name);
            if (!original)
                continue;
            while (std::optional<std::string> earlier = ConflictCopyOriginal(*original))
                original = std::move(earlier);
            found[*original].push_back(entry.name);
        }
    } catch (const FileError&) {
        // A folder that cannot be listed holds no copies we could merge.
    }
    for (auto& [original, copies] : found)
        std::ranges::sort(copies);
    return found;
}

} // namespace

ConflictCopyWatcher::ConflictCopyWatcher(QObject* parent) : QObject(parent)
{
    m_looker.setMaxThreadCount(1);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleDelay);
    connect(&m_settle, &QTimer::timeout, this, &ConflictCopyWatcher::LookInBackground);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
}

ConflictCopyWatcher::~ConflictCopyWatcher()
{
    m_looker.waitForDone();
}

void ConflictCopyWatcher::watch(const std::filesystem::path& folder)
{
    if (folder == m_folder)
        return;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_folder = folder;
    ++m_look;
    if (!m_copies.empty()) {
        m_copies.clear();
        emit copiesChanged();
    }
    if (folder.empty())
        return;
    m_watcher.addPath(QFile::decodeName(QByteArray::fromStdString(folder)));
    // Not before the events already waiting, among them the window's first paint.
    ++m_looksDue;
    QTimer::singleShot(0, this, [this, look = m_look] {
        --m_looksDue;
        // Unless the folder was looked at, or another named, meanwhile.
        if (look == m_look)
            LookInBackground();
    });
}

std::vector<std::filesystem::path> ConflictCopyWatcher::copiesOf(std::string_view name) const
{
    std::vector<std::filesystem::path> copies;
    if (const auto found = m_copies.find(name); found != m_copies.end())
        for (const std::string& copy : found->second)
            copies.push_back(m_folder / copy);
    return copies;
}

void ConflictCopyWatcher::recheck()
{
    m_settle.stop();
    Take(++m_look, ListCopies(m_folder));
}

void ConflictCopyWatcher::LookInBackground()
{
    m_settle.stop();
    if (m_folder.empty())
        return;
    ++m_looksDue;
    m_looker.start([this, look = ++m_look, folder = m_folder] {
        QMetaObject::invokeMethod(
            this,
            [this, look, found = ListCopies(folder)] {
                --m_looksDue;
                Take(look, found);
            },
            Qt::QueuedConnection);
    });
}

void ConflictCopyWatcher::Take(unsigned look, Copies found)
{
    if (look != m_look || found == m_copies)
        return;
    m_copies = std::move(found);
    emit copiesChanged();
}
