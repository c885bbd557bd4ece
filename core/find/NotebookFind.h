// Finding text in a notebook: in the names of its nodes, in their notes, or in both.
// A search runs over a snapshot of the node list on any thread; it hands out what it
// finds in the order the tree shows the nodes, in batches, and stops when asked to.
#pragma once

#include "files/FileError.h"
#include "find/FindPattern.h"
#include "find/FindSnapshot.h"
#include "find/NoteFolderWatch.h"
#include "find/NoteTextCache.h"
#include "find/NoteTextStore.h"
#include "notes/NoteStorage.h"
#include "threads/WorkProgress.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

enum class FindScope { Names, Notes, Both };

// The note being edited: its unsaved text stands for the file's bytes, except that for a
// note shown in part the file's bytes from fileFrom on follow the text.
struct UnsavedNote {
    std::string file;
    std::string bytes;
    std::optional<std::uint64_t> fileFrom;
};

struct FindRequest {
    FindPattern pattern;
    FindScope scope = FindScope::Both;
    std::optional<UnsavedNote> unsavedNote;
    // Told the nodes searched, none: nobody watches.
    std::shared_ptr<WorkProgress> progress = {};
    // Unset: every match in a note counts.
    MatchFilter noteMatchFilter = {};
};

// One node that matched, or whose note could not be read.
struct FindHit {
    HTREEITEM item = nullptr;               // null: the node is not in the tree
    std::uint32_t node = 0;                 // its place in the snapshot's list
    std::string fullPath;                   // position, "/", name
    std::size_t nameStart = 0;              // where the name starts in fullPath
    std::size_t nameAt = FindPattern::npos; // the first match in the name
    std::size_t nameMatches = 0;
    std::size_t noteMatches = 0;
    std::optional<MatchLine> line;       // the line of the note's first match
    std::optional<FileError> unreadable; // why the note could not be searched

    bool InTree() const { return item != nullptr; }
};

struct FindSummary {
    bool completed = false; // false: stopped before the end
    std::size_t nodes = 0;  // nodes with a match
    std::size_t matches = 0;
    std::size_t unreadable = 0;
    std::size_t notesRead = 0;   // read from disk by this search
    std::size_t notesKept = 0;   // taken from what earlier searches read
    std::size_t notesStored = 0; // taken from the store of an earlier run
    std::uint64_t bytesRead = 0;
    std::size_t keptBytes = 0;  // the bytes of notes kept for later searches, after it
    std::size_t keptMemory = 0; // all memory they and their records take
};

struct FindOptions {
    // Notes changed this shortly before they were read are read again (NoteTextCache).
    std::chrono::nanoseconds trustAfter = std::chrono::seconds(1);
    // Whether the kernel's reports of changes in the notes' folders may spare a search
    // looking at unchanged notes (NoteFolderWatch).
    bool watchFolders = true;
    // Fewer notes to read than this are read by the search alone, more on threads ahead
    // of it as well (NoteReadAhead).
    std::size_t readAheadFrom = 64;
    // Where the notes' bytes are stored between runs (NoteTextStore); empty: nowhere.
    std::filesystem::path storeFolder = {};
};

class FindEngine {
public:
    // Hits are handed out at once when the first is found, then after this long, and
    // after twice as long each time up to the longest wait: a long search hands out
    // few batches, so that a list showing them is not laid out again too often.
    static constexpr std::chrono::milliseconds kFirstBatchWait{25};
    static constexpr std::chrono::milliseconds kLongestBatchWait{400};

    // osPath turns a code-page path into the OS's name; it is called from the thread a
    // search runs on.
    explicit FindEngine(OsPathOf osPath, FindOptions options = {});

    using HitSink = std::function<void(std::vector<FindHit>&&)>;
    // Searches the snapshot; the last batch goes out before it returns.
    FindSummary Run(const FindSnapshot& snapshot, const FindRequest& request, std::stop_token stop,
                    const HitSink& sink);

    // After a search that went to the end: stores the notes kept when many of them were
    // read from their files since they were last stored; stops when asked to.
    void StoreKeptNotes(std::stop_token stop);

    const NoteTextCache& KeptNotes() const { return m_cache; }

private:
    void OpenStore(const std::string& home);

    OsPathOf m_osPath;
    FindOptions m_options;
    NoteTextCache m_cache;
    std::optional<NoteFolderWatch> m_watch;
    std::shared_ptr<const NoteTextStore> m_store;
    std::optional<std::string> m_storedHome; // the notebook the store was looked for for
    std::size_t m_readSinceStored = 0;       // notes read from their files since
    bool m_lastCompleted = false;
};
