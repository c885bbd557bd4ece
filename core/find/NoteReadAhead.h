// Reads the notes a search is about to read, a few at once on threads of their own, a
// bounded way ahead of it: the first search of a notebook opens every note, and opening
// and reading files one after the other spends most of its time waiting on the system.
// The search takes each note's bytes in its own order, with the stamp the file had and
// the moment it was read, as if it had read the file itself then. A note that is a link,
// is not a regular file, is too long to keep or could not be read is left to the search,
// which reads it (or tells why it cannot) as before.
#pragma once

#include "files/FileStamp.h"
#include "notes/NoteStorage.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class NoteReadAhead {
public:
    // At most this many threads read, and at most this many notes or bytes wait.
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
    };

    // Reads home + each file, in this order; files are code-page paths. Longer files than
    // largest are left to the search.
    NoteReadAhead(std::string home, const OsPathOf& osPath, std::vector<std::string_view> files,
                  std::uint64_t largest);
    // Stops the threads; what they read and was not taken goes.
    ~NoteReadAhead();
    NoteReadAhead(const NoteReadAhead&) = delete;
    NoteReadAhead& operator=(const NoteReadAhead&) = delete;

    // The note of files[index], once read: indexes are taken in order, each once. None:
    // the search reads it itself.
    std::optional<Note> Take(std::size_t index);

private:
    struct Slot {
        enum class State { Waiting, Read, LeftToSearch } state = State::Waiting;
        Note note;
    };
    void Read();

    const std::string m_home;
    const OsPathOf& m_osPath;
    const std::vector<std::string_view> m_files;
    const std::uint64_t m_largest;
    std::mutex m_mutex;
    std::condition_variable m_readable; // the search waits for its note
    std::condition_variable m_room;     // threads wait for room to read into
    bool m_searchWaits = false;
    std::size_t m_threadsWaiting = 0;
    std::vector<Slot> m_slots; // files[i] in m_slots[i % kNotesAhead]
    std::size_t m_next = 0;    // the next file a thread takes
    std::size_t m_taken = 0;   // files before this one the search has taken
    std::size_t m_waitingBytes = 0;
    bool m_stopping = false;
    std::vector<std::jthread> m_threads; // last: they end before the rest goes
};
