/*
 * Reads notes in batches ahead of a search and hands them over in file order through a ring of
 * slots. A batch is claimed under m_mutex by moving m_next on, read and matched with the lock let
 * go, and put into its slots under the lock again. Take empties one slot at a time and moves
 * m_taken on, which makes room for later batches. The slots and counters are shared, so once the
 * threads run they are touched only with m_mutex held.
 */
#include "find/NoteReadAhead.h"

#include "find/NoteFileReader.h"
#include "find/OpenFolders.h"
#include "index/PieceHash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

NoteReadAhead::NoteReadAhead(std::string home, const OsPathOf& osPath,
                             std::vector<std::string_view> files, std::uint64_t largest,
                             std::shared_ptr<const NoteTextStore> store,
                             std::optional<Search> search)
    : m_home(std::move(home)), m_osPath(osPath), m_files(std::move(files)), m_largest(largest),
      m_store(std::move(store)), m_search(search), m_slots(std::min(m_files.size(), kNotesAhead))
{
    // hardware_concurrency may give 0 when it cannot tell; the inner max makes that two. One file
    // gets one thread, no files get none.
    const std::size_t threads = std::min(
        {kThreads, m_files.size(), std::max<std::size_t>(2, std::thread::hardware_concurrency())});
    for (std::size_t i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Read(); });
}

NoteReadAhead::~NoteReadAhead()
{
    {
        // Without the lock, a thread that has just seen m_stopping false could miss the notice and
        // sleep on, and joining it would hang. A batch already begun is finished first.
        const std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_room.notify_all();
}

NoteReadAhead::Reading::~Reading()
{
    if (fd >= 0)
        ::close(fd);
}

std::optional<NoteReadAhead::Note> NoteReadAhead::ReadOne(std::string_view file,
                                                          Reading& reading) const
{
    std::string& path = reading.path;
    path.assign(m_home).append(file);
    // "/" stands alone in the code page, so the folder and the name convert apart.
    const std::size_t slash = path.rfind('/');
    int folder = AT_FDCWD;
    if (slash == std::string::npos) {
        AssignOsName(reading.name, m_osPath, path);
    } else {
        const std::string_view folderPath = std::string_view(path).substr(0, slash + 1);
        if (folderPath != reading.folder) {
            if (reading.fd >= 0)
                ::close(reading.fd);
            // Noted before the open, so a folder that cannot be opened is remembered with fd -1
            // and not tried again for the next notes in it.
            reading.folder = folderPath;
            std::string osFolder;
            AssignOsName(osFolder, m_osPath, folderPath);
            reading.fd = ::open(osFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (reading.fd < 0)
            return std::nullopt; // the search tells why the folder cannot be opened
        folder = reading.fd;
        AssignOsName(reading.name, m_osPath, std::string_view(path).substr(slash + 1));
    }
    const char* const name = reading.name.c_str();
    if (m_store) {
        struct stat st {};
        // The link itself is looked at, not its target, so a link falls through to ReadWholeNote,
        // which gives none for it.
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            PieceHash hash;
            hash.Add(path);
            Note note{StampOf(st), 0, {}, std::nullopt, std::nullopt};
            note.stored = m_store->Find(hash.Value(), note.stamp);
            if (note.stored)
                return note;
        }
    }
    return ReadWholeNote(folder, name, m_largest);
}

void NoteReadAhead::Match(Note& note) const
{
    if (!m_search)
        return;
    PieceMatcher matcher = m_search->filter ? PieceMatcher(m_search->pattern, *m_search->filter)
                                            : PieceMatcher(m_search->pattern);
    matcher.Feed(note.stored ? *note.stored : std::string_view(note.bytes), true);
    note.found = Note::Found{matcher.Matches(), matcher.FirstLine()};
}

bool NoteReadAhead::RoomToRead() const
{
    // The first test keeps files[i + 4096] out of the slot of files[i] until that one is taken:
    // with m_taken at 0 the last batch allowed starts at 4064, and the one after it needs m_taken
    // at 32. Bytes are tested before a batch is read, so batches under way can carry
    // m_waitingBytes past the limit.
    return m_next + kBatch <= m_taken + kNotesAhead && m_waitingBytes < kBytesAhead;
}

void NoteReadAhead::ReadBatch(std::unique_lock<std::mutex>& lock, Reading& reading)
{
    const std::size_t first = m_next;
    const std::size_t end = std::min(first + kBatch, m_files.size());
    m_next = end;
    lock.unlock();
    std::vector<std::optional<Note>>& batch = reading.batch;
    batch.clear();
    for (std::size_t index = first; index < end; ++index) {
        try {
            batch.push_back(ReadOne(m_files[index], reading));
            if (batch.back())
                Match(*batch.back());
        } catch (...) {
            batch.emplace_back(); // the search meets the fault itself, and tells it
        }
    }
    lock.lock();
    for (std::size_t index = first; index < end; ++index) {
        Slot& slot = m_slots[index % kNotesAhead];
        std::optional<Note>& note = batch[index - first];
        if (note) {
            // A note from the store adds nothing, since its bytes are empty.
            m_waitingBytes += note->bytes.size();
            slot.note = std::move(*note);
            slot.state = Slot::State::Read;
        } else {
            slot.state = Slot::State::LeftToSearch;
        }
    }
}

void NoteReadAhead::Read()
{
    Reading reading;
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (!m_stopping && m_next < m_files.size() && !RoomToRead()) {
            ++m_threadsWaiting;
            m_room.wait(lock);
            --m_threadsWaiting;
        }
        if (m_stopping || m_next >= m_files.size())
            return;
        ReadBatch(lock, reading);
        if (m_searchWaits)
            m_readable.notify_one();
    }
}

std::optional<NoteReadAhead::Note> NoteReadAhead::Take(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    Slot& slot = m_slots[index % kNotesAhead];
    while (slot.state == Slot::State::Waiting) {
        // Rather than give up its core to wait for a thread that may be waiting for one,
        // the search reads the next notes itself while there are some nobody took.
        if (m_next < m_files.size() && RoomToRead()) {
            ReadBatch(lock, m_searchReading);
            continue;
        }
        // Somebody has claimed the wanted note by now: otherwise all before it would be taken, no
        // bytes would wait, and RoomToRead would have let the search read it.
        m_searchWaits = true;
        m_readable.wait(lock);
        m_searchWaits = false;
    }
    std::optional<Note> taken;
    if (slot.state == Slot::State::Read) {
        m_waitingBytes -= slot.note.bytes.size();
        taken = std::move(slot.note);
        slot.note = Note{};
    }
    slot.state = Slot::State::Waiting;
    m_taken = index + 1;
    // Threads are woken at m_taken 32, 64 and so on. This is decided under the lock, but told
    // after it is let go, so that they do not wake only to wait for it.
    const bool wake = m_threadsWaiting > 0 && m_taken % kBatch == 0;
    lock.unlock();
    if (wake)
        m_room.notify_all();
    return taken;
}
