// Reads the notes a search is about to read, a few at once on threads of their own, a
// bounded way ahead of it: the first search of a notebook opens every note, and opening
// and reading files one after the other spends most of its time waiting on the system.
// The search takes each note's bytes in its own order, with the stamp the file had and
// the moment it was read, as if it had read the file itself then. A note that is a link,
// is not a regular file, is too long to keep or could not be read is left to the search,
// which reads it (or tells why it cannot) as before. With a store of the notes' bytes, a
// note whose stamp is the one stored is only looked at, not read. Given the pattern, the
// threads search the notes too, so that the search only gathers what they found.
#pragma once

#include "files/FileStamp.h"
#include "find/FindPattern.h"
#include "find/NoteTextStore.h"
#include "notes/NoteStorage.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class NoteReadAhead {
public:
    // At most this many threads read (no more than the machine's cores), and at most
    // this many notes or bytes wait. Eight threads took twice as long as four here: they
    // and the search meet at the lock more often than the work they share saves.
    static constexpr std::size_t kThreads = 4;
    static constexpr std::size_t kNotesAhead = 4096;
    static constexpr std::size_t kBytesAhead = 64u << 20;
    // A thread takes this many notes in turn at a time, and is woken for that much room:
    // waking threads for every note would cost more than reading it.
    static constexpr std::size_t kBatch = 32;

    struct Note {
        FileStamp stamp;
        std::int64_t readAtNs = 0; // the real-time clock just before the file was opened
        std::string bytes;
        std::optional<std::string_view> stored; // the store's bytes, standing for bytes
        struct Found {
            std::size_t matches = 0;
            std::optional<MatchLine> line; // of the first match
        };
        std::optional<Found> found; // what the pattern matched in the bytes
    };

    // What the threads look for in the notes they read, as the search would.
    struct Search {
        const FindPattern& pattern;
        const MatchFilter* filter = nullptr; // null: every match counts
    };

    // Reads home + each file, in this order; files are code-page paths. Longer files than
    // largest are left to the search. store may be null; search too, and it must outlive
    // this.
    NoteReadAhead(std::string home, const OsPathOf& osPath, std::vector<std::string_view> files,
                  std::uint64_t largest, std::shared_ptr<const NoteTextStore> store = nullptr,
                  std::optional<Search> search = std::nullopt);
    // Stops the threads; what they read and was not taken goes.
    ~NoteReadAhead();
    NoteReadAhead(const NoteReadAhead&) = delete;
    NoteReadAhead& operator=(const NoteReadAhead&) = delete;

    // The note of files[index], once read: indexes are taken in order, each once. None:
    // the search reads it itself. Until it is read, the caller reads notes further on
    // that no thread took yet.
    std::optional<Note> Take(std::size_t index);

private:
    struct Slot {
        enum class State { Waiting, Read, LeftToSearch } state = State::Waiting;
        Note note;
    };
    // What a thread keeps between notes: the folder of the last one, open, so that the
    // system need not walk the whole path of each.
    struct Reading {
        std::string path; // home + file, reused
        std::string name; // the OS's bytes of the name in the folder
        std::string folder;
        int fd = -1;
        std::vector<std::optional<Note>> batch; // what was read, until it is handed over
        Reading() = default;
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };
    void Read();
    // Whether a thread may take the next batch of notes: the search is not too far behind.
    bool RoomToRead() const;
    // Takes the next batch of notes, reads them with the lock let go and puts them in
    // their slots; the lock is held again on return.
    void ReadBatch(std::unique_lock<std::mutex>& lock, Reading& reading);
    std::optional<Note> ReadOne(std::string_view file, Reading& reading) const;
    void Match(Note& note) const;

    const std::string m_home;
    const OsPathOf& m_osPath;
    const std::vector<std::string_view> m_files;
    const std::uint64_t m_largest;
    const std::shared_ptr<const NoteTextStore> m_store;
    const std::optional<Search> m_search;
    std::mutex m_mutex;
    std::condition_variable m_readable; // the search waits for its note
    std::condition_variable m_room;     // threads wait for room to read into
    bool m_searchWaits = false;
    std::size_t m_threadsWaiting = 0;
    std::vector<Slot> m_slots; // files[i] in m_slots[i % kNotesAhead]
    Reading m_searchReading;   // the search's own, when it reads ahead of itself
    std::size_t m_next = 0;    // the next file a thread takes
    std::size_t m_taken = 0;   // files before this one the search has taken
    std::size_t m_waitingBytes = 0;
    bool m_stopping = false;
    std::vector<std::jthread> m_threads; // last: they end before the rest goes
};
