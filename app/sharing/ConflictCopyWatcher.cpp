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

void ConflictCopyWatcher::watch(const std::filesystem::path& folder)
{
    if (folder == m_folder)
        return recheck();
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_folder = folder;
    if (!folder.empty())
        m_watcher.addPath(QFile::decodeName(QByteArray::fromStdString(folder)));
    recheck();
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
    std::map<std::string, std::vector<std::string>, std::less<>> found;
    if (!m_folder.empty()) {
        try {
            // Only the copies' names are looked at: a notes folder may hold a million.
            const auto isCopy = [](std::string_view name) {
                return ConflictCopyOriginal(name).has_value();
            };
            for (const FolderEntry& entry : ListFolder(m_folder, std::nullopt, isCopy)) {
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
    }
    if (found == m_copies)
        return;
    m_copies = std::move(found);
    emit copiesChanged();
}
