#include "find/NoteReadAhead.h"

#include "find/NoteFileReader.h"
#include "find/OpenFolders.h"

NoteReadAhead::NoteReadAhead(std::string home, const OsPathOf& osPath,
                             std::vector<std::string_view> files, std::uint64_t largest)
    : m_home(std::move(home)), m_osPath(osPath), m_files(std::move(files)), m_largest(largest),
      m_slots(std::min(m_files.size(), kNotesAhead))
{
    const std::size_t threads = std::min(kThreads, m_files.size());
    for (std::size_t i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Read(); });
}

NoteReadAhead::~NoteReadAhead()
{
    {
        const std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_room.notify_all();
}

void NoteReadAhead::Read()
{
    std::string name;
    std::vector<std::optional<Note>> batch;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto roomFor = [this] {
            return m_next + kBatch <= m_taken + kNotesAhead && m_waitingBytes < kBytesAhead;
        };
        while (!m_stopping && m_next < m_files.size() && !roomFor()) {
            ++m_threadsWaiting;
            m_room.wait(lock);
            --m_threadsWaiting;
        }
        if (m_stopping || m_next >= m_files.size())
            return;
        const std::size_t first = m_next;
        const std::size_t end = std::min(first + kBatch, m_files.size());
        m_next = end;
        lock.unlock();
        batch.clear();
        for (std::size_t index = first; index < end; ++index) {
            try {
                AssignOsName(name, m_osPath, m_home + std::string(m_files[index]));
                batch.push_back(ReadWholeNote(name.c_str(), m_largest));
            } catch (...) {
                batch.emplace_back(); // the search meets the fault itself, and tells it
            }
        }
        lock.lock();
        for (std::size_t index = first; index < end; ++index) {
            Slot& slot = m_slots[index % kNotesAhead];
            std::optional<Note>& note = batch[index - first];
            if (note) {
                m_waitingBytes += note->bytes.size();
                slot.note = std::move(*note);
                slot.state = Slot::State::Read;
            } else {
                slot.state = Slot::State::LeftToSearch;
            }
        }
        if (m_searchWaits)
            m_readable.notify_one();
    }
}

std::optional<NoteReadAhead::Note> NoteReadAhead::Take(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    Slot& slot = m_slots[index % kNotesAhead];
    while (slot.state == Slot::State::Waiting) {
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
    const bool wake = m_threadsWaiting > 0 && m_taken % kBatch == 0;
    lock.unlock();
    if (wake)
        m_room.notify_all();
    return taken;
}
