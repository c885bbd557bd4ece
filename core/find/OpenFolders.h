// The folders of the notes one search reads, by their code-page paths. Each is opened
// when its first note comes, so that its notes are opened and looked at by their names
// alone, and put under the folder watch before any of them is read. Only a few are open
// at once: a notebook of many folders must leave the rest of the program (a save, say)
// its descriptors. When more are needed the one used longest ago is closed, and its
// notes are then found by their whole paths for the rest of the search, which costs
// little more than by their names (a note the watch vouches for is not looked at at
// all) and far less than opening and watching the folder again. A folder that could not
// be opened is not tried again in the same search.
#pragma once

#include "find/NoteFolderWatch.h"
#include "notes/NoteStorage.h"

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Puts into name the OS's bytes for a code-page path; ASCII is the same in both.
void AssignOsName(std::string& name, const OsPathOf& osPath, std::string_view codePagePath);

class OpenFolders {
public:
    // Notebooks keep their notes in one folder or a few, visited in turn.
    static constexpr std::size_t kOpenAtOnce = 16;

    struct Folder {
        int fd = AT_FDCWD; // AT_FDCWD: not open, its notes go by their whole paths
        int error = 0;     // why it cannot be opened
        int watch = -1;    // its number in the folder watch
    };

    // watch may be null.
    OpenFolders(const OsPathOf& osPath, NoteFolderWatch* watch);
    ~OpenFolders();
    OpenFolders(const OpenFolders&) = delete;
    OpenFolders& operator=(const OpenFolders&) = delete;

    // The folder; its descriptor stays open until the next call.
    Folder Open(std::string_view folder);

private:
    struct Known {
        Folder folder;
        std::uint64_t lastUse = 0;
    };
    void OpenAndWatch(const std::string& folder, Known& known);
    void CloseLeastRecentlyUsed();

    const OsPathOf& m_osPath;
    NoteFolderWatch* m_watch;
    std::unordered_map<std::string, Known> m_known;
    std::vector<Known*> m_open;
    // The folder of the note before, which is most often the folder of the next one.
    const std::string* m_lastName = nullptr;
    Known* m_last = nullptr;
    std::uint64_t m_uses = 0;
};
