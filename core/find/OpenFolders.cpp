/*
 * Keeps one entry per folder path for the object's whole life, and lists those with an open
 * descriptor in m_open. A repeat of the last folder is answered at once; a new one is opened and
 * watched, after another is closed if there is no room. The pointers in m_open and m_last stay
 * valid because an unordered_map never moves its elements.
 */
#include "find/OpenFolders.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

void AssignOsName(std::string& name, const OsPathOf& osPath, std::string_view codePagePath)
{
    const bool ascii = std::all_of(codePagePath.begin(), codePagePath.end(), [](char byte) {
        return static_cast<unsigned char>(byte) < 0x80;
    });
    if (ascii)
        name.assign(codePagePath);
    else
        name = osPath(codePagePath).native();
}

OpenFolders::OpenFolders(const OsPathOf& osPath, NoteFolderWatch* watch)
    : m_osPath(osPath), m_watch(watch)
{}

OpenFolders::~OpenFolders()
{
    for (const Known* known : m_open)
        ::close(known->folder.fd);
}

OpenFolders::Folder OpenFolders::Open(std::string_view folder)
{
    if (!m_last || folder != *m_lastName) {
        const auto [entry, added] = m_known.try_emplace(std::string(folder));
        if (added)
            OpenAndWatch(entry->first, entry->second);
        // A run of notes from the same folder counts as one use, which is enough to order the
        // folders.
        entry->second.lastUse = ++m_uses;
        m_lastName = &entry->first;
        m_last = &entry->second;
    }
    return m_last->folder;
}

void OpenFolders::OpenAndWatch(const std::string& folder, Known& known)
{
    if (m_open.size() >= kOpenAtOnce)
        CloseLeastRecentlyUsed();
    std::string name;
    AssignOsName(name, m_osPath, folder);
    // An empty name stands for the root folder, since open would fail on it.
    const int fd = ::open(name.empty() ? "/" : name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        known.folder.error = errno;
        return;
    }
    known.folder.fd = fd;
    m_open.push_back(&known);
    // Watched before any note in it is read, so that no change after the read is missed.
    if (m_watch)
        known.folder.watch = m_watch->Watch(fd, name);
}

void OpenFolders::CloseLeastRecentlyUsed()
{
    const auto oldest =
        std::min_element(m_open.begin(), m_open.end(),
                         [](const Known* a, const Known* b) { return a->lastUse < b->lastUse; });
    ::close((*oldest)->folder.fd);
    (*oldest)->folder.fd = AT_FDCWD;
    *oldest = m_open.back();
    // The closed one's slot now holds the last entry; the order of m_open does not matter, as
    // lastUse decides.
    m_open.pop_back();
}
