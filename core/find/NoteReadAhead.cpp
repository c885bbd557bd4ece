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
    m_changed.notify_all();
}

void NoteReadAhead::Read()
{
    std::string name;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return m_stopping || m_next >= m_files.size() ||
                   (m_next < m_taken + kNotesAhead && m_waitingBytes < kBytesAhead);
        });
        if (m_stopping || m_next >= m_files.size())
            return;
        const std::size_t index = m_next++;
        lock.unlock();
        std::optional<Note> note;
        try {
            AssignOsName(name, m_osPath, m_home + std::string(m_files[index]));
            note = ReadWholeNote(name.c_str(), m_largest);
        } catch (...) {
            note.reset(); // the search meets the fault itself, and tells it
        }
        lock.lock();
        Slot& slot = m_slots[index % kNotesAhead];
        if (note) {
            m_waitingBytes += note->bytes.size();
            slot.note = std::move(*note);
            slot.state = Slot::State::Read;
        } else {
            slot.state = Slot::State::LeftToSearch;
        }
        m_changed.notify_all();
    }
}

std::optional<NoteReadAhead::Note> NoteReadAhead::Take(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    Slot& slot = m_slots[index % kNotesAhead];
    m_changed.wait(lock, [&slot] { return slot.state != Slot::State::Waiting; });
    std::optional<Note> taken;
    if (slot.state == Slot::State::Read) {
        m_waitingBytes -= slot.note.bytes.size();
        taken = std::move(slot.note);
        slot.note = Note{};
    }
    slot.state = Slot::State::Waiting;
    m_taken = index + 1;
    lock.unlock();
    m_changed.notify_all();
    return taken;
}
