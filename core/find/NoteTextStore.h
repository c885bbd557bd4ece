// The notes' bytes that searches kept, written to a file of the user's cache folder, so
// that the first search after the program starts need not open and read every note
// again: each note is looked at (one call to the system, on threads ahead of the search)
// and its stored bytes are used only when the file's stamp (device, inode, size,
// modification and change times in nanoseconds) is the one stored with them. Only
// bytes read long enough after the file's last change are stored: a file changed again
// within the clock's resolution would keep its stamp. The change time cannot be set
// back by a program, so a note written since has another stamp, whatever its size and
// modification time say.
//
// One file a notebook, named by a hash of its home folder, which it names inside: a file
// of another notebook, another user, another version of the program, a damaged or a
// truncated one is not used (each note's bytes carry their hash, checked before they are
// used). The file is replaced whole by a rename, readable by the user alone, at most
// kLargestStore bytes of notes, and only the few notebooks used last keep one.
#pragma once

#include "files/FileStamp.h"
#include "find/NoteTextCache.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

class NoteTextStore {
public:
    static constexpr std::uint64_t kLargestStore = 2ull << 30;
    static constexpr std::size_t kNotebooksKept = 8;

    // The stored file of the notebook at home (the OS's bytes of its home prefix) in
    // folder, mapped; none when there is none that can be used.
    static std::shared_ptr<const NoteTextStore> Open(const std::filesystem::path& folder,
                                                     std::string_view home);
    // Writes the bytes the cache holds trusted and used by its last round as the stored
    // file of the notebook at home, replacing the one before; gives up, leaving that one
    // as it was, when asked to stop. A folder that cannot be made or written is left
    // alone: the store only saves time. False: nothing was written.
    static bool Write(const std::filesystem::path& folder, std::string_view home,
                      const NoteTextCache& cache, std::stop_token stop);
    // The stored file's name for the notebook at home.
    static std::filesystem::path FileOf(const std::filesystem::path& folder, std::string_view home);

    NoteTextStore(const NoteTextStore&) = delete;
    NoteTextStore& operator=(const NoteTextStore&) = delete;
    ~NoteTextStore();

    // The stored bytes of the note at the path (NoteTextCache's hash), when they were
    // stored with this stamp and are whole. Safe on any thread.
    std::optional<std::string_view> Find(std::uint64_t pathHash, const FileStamp& stamp) const;
    std::size_t Notes() const { return m_count; }
    // All the stored bytes, which Find's are part of.
    std::string_view Bytes() const { return m_bytes; }

    struct Record {
        std::uint64_t pathHash;
        std::uint64_t device;
        std::uint64_t inode;
        std::int64_t modifiedNs;
        std::int64_t changedNs;
        std::uint64_t offset; // in the stored bytes
        std::uint64_t size;
        std::uint64_t bytesHash;
    };
    static_assert(sizeof(Record) == 64);

private:
    NoteTextStore(void* mapping, std::size_t length);
    bool Valid(std::string_view home);

    void* m_mapping;
    std::size_t m_length;
    const Record* m_records = nullptr;
    std::size_t m_count = 0;
    std::string_view m_bytes;
    std::vector<std::uint32_t> m_slots; // record index + 1; 0 is empty
};
