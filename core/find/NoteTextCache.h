// The bytes of note files that searches have read, each under the hash of its path and
// with what the file system said of the file then (device, inode, size, modification
// and change times), so that a later search reads again only the files that changed.
// It holds nothing until the first file is kept, and little beyond the files' bytes: a
// record of 48 bytes a file.
#pragma once

#include "files/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class NoteTextCache {
public:
    // Longer files are read piece by piece at every search and never kept.
    static constexpr std::uint64_t kLargestKept = 16u << 20;

    // Whether bytes of a file at the path are kept, changed or not.
    bool Has(std::uint64_t pathHash) const;
    // The kept bytes of the file at the path, when its stamp is still the same and they
    // were read long enough after its last change to be sure of them.
    std::optional<std::string_view> Find(std::uint64_t pathHash, const FileStamp& stamp);
    // The kept bytes of the file at the path, unchecked: for a file the system has
    // reported no change of since they were read.
    std::optional<std::string_view> FindUnchecked(std::uint64_t pathHash);
    // Room for size bytes about to be read; Keep makes the first of them the file's. The
    // room is valid until the next call.
    char* Reserve(std::size_t size);
    // bytes <= the size reserved. A file changed shortly before it was read may change
    // again within its clock's resolution without a new stamp: it is not trusted, and
    // Find reads it again next time.
    std::string_view Keep(std::uint64_t pathHash, const FileStamp& stamp, std::size_t bytes,
                          bool trusted);
    // Bytes that stay where they are, in a region of at most 4 GB that owner keeps; kept
    // as trusted, as they were when they were stored. The region is given first, with
    // how many files are about to be kept from it.
    void Adopt(std::shared_ptr<const void> owner, std::string_view region, std::size_t files);
    std::string_view KeepAdopted(std::uint64_t pathHash, const FileStamp& stamp,
                                 std::string_view bytes);
    // Each note kept trusted that the last round used, in the order kept.
    void ForEachTrusted(const std::function<void(std::uint64_t pathHash, const FileStamp&,
                                                 std::string_view)>& take) const;

    // Each search is a round. After a round that looked at every note, files it did not
    // look at (no longer a note, or gone) are let go, and the room of replaced bytes is
    // given back.
    void BeginRound() { ++m_round; }
    void EndRound(bool everyNoteSeen);
    void Clear();

    std::size_t Files() const { return m_entries.size(); }
    // The files' bytes held, and all memory held for them and their records.
    std::size_t KeptBytes() const { return m_liveBytes; }
    std::size_t MemoryBytes() const;

private:
    struct Entry {
        std::uint64_t pathHash;
        std::uint64_t inode;
        std::int64_t modifiedNs;
        std::int64_t changedNs;
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t size;
        std::uint16_t device; // index into m_devices
        std::uint8_t trusted;
        std::uint8_t round; // the last round that used it, modulo 256
    };
    static_assert(sizeof(Entry) == 48);

    struct Block {
        std::unique_ptr<char[]> bytes;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
        const char* adopted = nullptr; // where adopted bytes are, which owner keeps
        std::shared_ptr<const void> owner = {};
        const char* Data() const { return adopted ? adopted : bytes.get(); }
    };

    std::uint16_t DeviceIndex(std::uint64_t device);
    // The slot holding the path's entry, or the empty slot where it belongs.
    std::size_t SlotOf(std::uint64_t pathHash) const;
    const Entry* EntryOf(std::uint64_t pathHash) const;
    Entry* EntryOf(std::uint64_t pathHash)
    {
        return const_cast<Entry*>(std::as_const(*this).EntryOf(pathHash));
    }
    void Rehash(std::size_t capacity);
    std::string_view BytesOf(const Entry& entry) const;
    std::string_view Add(const Entry& kept);
    // Copies the live bytes into fresh blocks and drops the entries not used by this round.
    void Compact(bool dropUnused);
    // Gives back the room the last block was not filled with.
    void TrimLastBlock();

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots; // entry index + 1; 0 is empty
    std::vector<std::uint64_t> m_devices;
    std::vector<Block> m_blocks;
    std::size_t m_reservedBlock = 0;
    std::size_t m_adoptedBlock = 0;
    std::size_t m_liveBytes = 0;
    std::size_t m_deadBytes = 0;
    std::uint8_t m_round = 0;
};
