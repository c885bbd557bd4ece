// Which notes may have changed since the last search, as the kernel reports changes in
// their folders (inotify), so that a search need not even look at the others. A folder
// is vouched for only on a local file system, once a search has looked at every note in
// it while it was watched, and until a report is lost; then its notes are checked one by
// one again. Changes the kernel does not report in a folder (writes through a mapping,
// or through a hard link in another folder) are not seen until the note is checked. A
// note that is a symbolic link is never vouched for: its target changes elsewhere.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class NoteFolderWatch {
public:
    NoteFolderWatch();
    ~NoteFolderWatch();
    NoteFolderWatch(const NoteFolderWatch&) = delete;
    NoteFolderWatch& operator=(const NoteFolderWatch&) = delete;

    // Takes in what the kernel reported since; at the start of every search.
    void Collect();
    // Watches the folder (open as fd, named osName) from now on, before its notes are
    // read; gives its number for the calls below, -1 when it cannot be watched.
    int Watch(int fd, const std::string& osName);
    // The note named leaf in the folder has not changed since it was last read or checked.
    bool Unchanged(int folder, std::string_view leaf) const;
    // The note has been read or checked now; linked: it is a symbolic link.
    void Checked(int folder, std::string_view leaf, bool linked);
    // After a search: one that looked at every note vouches for the folders it watched.
    void EndSearch(bool everyNoteSeen);

private:
    struct Folder {
        bool vouched = false;
        std::unordered_set<std::string> changed; // names reported since they were checked
        std::unordered_set<std::string> linked;  // notes that were links when checked
    };
    void Forget(int folder);

    int m_inotify = -1;
    std::unordered_map<int, Folder> m_folders;      // by watch descriptor
    std::unordered_map<std::string, int> m_numbers; // the folder each name led to last
};
