#include "ConflictCopyWatcher.h"

#include "files/FileError.h"
#include "sharing/ConflictCopyList.h"
#include "sharing/ConflictCopyName.h"

namespace {

using Listing = ConflictCopyWatcher::Listing;

Listing ListCopies(const std::filesystem::path& folder, bool fresh)
{
    Listing look;
    if (folder.empty())
        return look;
    try {
        ConflictCopyList::Found found = ConflictCopyList::ForUser().Look(folder, fresh);
        look.settled = found.settled;
        // The names come sorted, so each file's copies do too.
        for (std::string& name : found.names) {
            std::optional<std::string> original = ConflictCopyOriginal(name);
            while (std::optional<std::string> earlier = ConflictCopyOriginal(*original))
                original = std::move(earlier);
            look.copies[*original].push_back(std::move(name));
        }
    } catch (const FileError&) {
        // A folder that cannot be listed holds no copies we could merge.
    }
    return look;
}

} // namespace

ConflictCopyWatcher::ConflictCopyWatcher(QObject* parent) : QObject(parent)
{
    m_looker.setMaxThreadCount(1);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleDelay);
    connect(&m_settle, &QTimer::timeout, this, &ConflictCopyWatcher::LookInBackground);
    m_again.setSingleShot(true);
    m_again.setInterval(kSettleAgainDelay);
    connect(&m_again, &QTimer::timeout, this, &ConflictCopyWatcher::LookInBackground);
    connect(&m_watcher, &FolderWatch::changed, &m_settle, qOverload<>(&QTimer::start));
    // The first look comes once the watch is in place, so that no copy made in between
    // is missed; and not before the events already waiting, among them the window's
    // first paint.
    connect(&m_watcher, &FolderWatch::watching, this, [this](const QString& folder) {
        if (folder.isEmpty())
            return;
        QTimer::singleShot(0, this, [this, current = folder == FolderWatch::NameOf(m_folder)] {
            --m_looksDue;
            // Unless the folder was looked at, or another named, meanwhile.
            if (current && m_watchLook == m_look)
                LookInBackground();
        });
    });
}

ConflictCopyWatcher::~ConflictCopyWatcher()
{
    m_looker.waitForDone();
}

void ConflictCopyWatcher::watch(const std::filesystem::path& folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    ++m_look;
    if (!m_copies.empty()) {
        m_copies.clear();
        emit copiesChanged();
    }
    if (!folder.empty())
        ++m_looksDue;
    m_watchLook = m_look;
    m_watcher.watch(FolderWatch::NameOf(folder));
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
    m_again.stop();
    Take(++m_look, ListCopies(m_folder, true));
}

void ConflictCopyWatcher::LookInBackground()
{
    m_settle.stop();
    m_again.stop();
    if (m_folder.empty())
        return;
    ++m_looksDue;
    m_looker.start([this, look = ++m_look, folder = m_folder] {
        QMetaObject::invokeMethod(
            this,
            [this, look, found = ListCopies(folder, false)] {
                --m_looksDue;
                Take(look, found);
            },
            Qt::QueuedConnection);
    });
}

void ConflictCopyWatcher::Take(unsigned look, Listing found)
{
    if (look != m_look)
        return;
    // Listed too soon after a change to be kept for the next start: once more, later.
    if (!found.settled && !m_settle.isActive())
        m_again.start();
    if (found.copies == m_copies)
        return;
    m_copies = std::move(found.copies);
    emit copiesChanged();
}
