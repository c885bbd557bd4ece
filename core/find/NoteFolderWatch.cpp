#include "find/NoteFolderWatch.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_ONLYDIR;

// File systems whose changes all pass through this kernel, so that it reports each one.
bool IsLocal(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

NoteFolderWatch::NoteFolderWatch() : m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

NoteFolderWatch::~NoteFolderWatch()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void NoteFolderWatch::Forget(int folder)
{
    m_folders.erase(folder);
}

void NoteFolderWatch::Collect()
{
    if (m_inotify < 0)
        return;
    alignas(inotify_event) std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(m_inotify, buffer.data(), buffer.size());
        if (got <= 0)
            return; // EAGAIN: nothing more
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                // Reports were lost: nothing is vouched for until checked again.
                for (auto& [number, folder] : m_folders)
                    folder.vouched = false;
                continue;
            }
            const auto folder = m_folders.find(event.wd);
            if (folder == m_folders.end())
                continue;
            if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                ::inotify_rm_watch(m_inotify, event.wd);
                Forget(event.wd);
            } else if (event.len > 0) {
                folder->second.changed.emplace(name);
            }
        }
    }
}

int NoteFolderWatch::Watch(int fd, const std::string& osName)
{
    if (m_inotify < 0 || !IsLocal(fd))
        return -1;
    // Added at every search: the name may lead to another folder by now, which gets a
    // watch (and a number) of its own.
    const int number =
        ::inotify_add_watch(m_inotify, osName.empty() ? "/" : osName.c_str(), kChanges);
    if (number < 0)
        return -1;
    m_folders.try_emplace(number);
    // The name led to another folder before (a link was changed, a folder put in the
    // place of another): what was kept of its notes came from there.
    const auto [named, added] = m_numbers.try_emplace(osName, number);
    if (!added && named->second != number) {
        m_folders[number].vouched = false;
        named->second = number;
    }
    return number;
}

bool NoteFolderWatch::Unchanged(int folder, std::string_view leaf) const
{
    const auto found = m_folders.find(folder);
    if (found == m_folders.end() || !found->second.vouched)
        return false;
    const auto holds = [leaf](const std::unordered_set<std::string>& set) {
        return !set.empty() && set.contains(std::string(leaf));
    };
    return !holds(found->second.changed) && !holds(found->second.linked);
}

void NoteFolderWatch::Checked(int folder, std::string_view leaf, bool linked)
{
    const auto found = m_folders.find(folder);
    if (found == m_folders.end())
        return;
    if (!found->second.changed.empty())
        found->second.changed.erase(std::string(leaf));
    if (linked)
        found->second.linked.emplace(leaf);
    else if (!found->second.linked.empty())
        found->second.linked.erase(std::string(leaf));
}

void NoteFolderWatch::EndSearch(bool everyNoteSeen)
{
    if (!everyNoteSeen)
        return;
    // Every note was read or checked while its folder was watched; names still reported
    // are not notes (a save's temporary file, say).
    for (auto& [number, folder] : m_folders) {
        folder.vouched = true;
        folder.changed.clear();
    }
}
