/*
 * Saves the note bytes of a search cache in one file for each notebook and maps that file back in
 * a later run. Write takes the trusted notes from the cache, hashes them, lays out a header, the
 * home, the records and the notes' bytes in that order, and renames the result into place. Open
 * maps the file, and Valid must accept its layout and table before any lookup, filling the slots
 * that Find probes. The notes' bytes are not hashed at opening but one note at a time in Find, so
 * opening stays cheap. The views given out point into the mapping and last only as long as the
 * store.
 */
#include "find/NoteTextStore.h"

#include "index/PieceHash.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The layout's name and version: a file of another layout is not read.
constexpr char kMagic[8] = {'P', 'l', 'u', 'm', 'N', 'T', 'S', '1'};
// FileOf ends names with it and RemoveOldest looks only at such names, so a temporary file, whose
// name goes on after it, is not counted.
constexpr std::string_view kSuffix = ".notes";
constexpr std::size_t kWriteChunk = 4u << 20;

// No padding lies between the fields (8 + 4 + 4 + 4 * 8 = 48), so equal fields give equal raw
// bytes to hash.
struct Header {
    char magic[8];
    std::uint32_t uid;
    std::uint32_t recordSize; // a program built otherwise lays records out otherwise
    std::uint64_t homeSize;
    std::uint64_t count;
    std::uint64_t bytesSize;
    std::uint64_t tableHash; // of the header before it, the home and the records
};
static_assert(sizeof(Header) == 48);

// Rounds up to a multiple of 8: 13 gives 16, 16 stays 16. The records after the home are thus
// aligned for their 64-bit fields when read in place.
std::size_t Padded(std::size_t size)
{
    return (size + 7) & ~std::size_t{7};
}

// Takes the number of records from the header, so that many must be there: Valid checks the count
// against the file's length first.
std::uint64_t TableHash(const Header& header, std::string_view home,
                        const NoteTextStore::Record* records)
{
    PieceHash hash;
    hash.Add(std::string_view(reinterpret_cast<const char*>(&header), offsetof(Header, tableHash)));
    hash.Add(home);
    hash.Add(std::string_view(reinterpret_cast<const char*>(records),
                              header.count * sizeof(NoteTextStore::Record)));
    return hash.Value();
}

// Tells damaged bytes from the bytes stored, at about three times PieceHash's speed: four
// lanes of words, each step a bijection, so that any one word changed changes its lane.
std::uint64_t BytesHash(std::string_view bytes)
{
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
    std::uint64_t lanes[4] = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL,
                              0x082EFA98EC4E6C89ULL};
    std::size_t at = 0;
    for (; at + sizeof lanes <= bytes.size(); at += sizeof lanes) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
            lanes[lane] = std::rotl(lanes[lane] ^ word, 29) * kOdd;
        }
    }
    PieceHash hash;
    hash.Add(std::string_view(reinterpret_cast<const char*>(lanes), sizeof lanes));
    // Fewer than 32 bytes are left here: of 100 bytes, 96 pass through the lanes and 4 are added
    // as they are.
    hash.Add(bytes.substr(at));
    return hash.Value();
}

// A power of two, so that a mask can wrap a slot, and at least twice the count, so that a probe
// always meets an empty slot: 8 records get 16 slots, 9 get 32.
std::size_t SlotsFor(std::size_t count)
{
    std::size_t slots = 16;
    while (slots < count * 2)
        slots *= 2;
    return slots;
}

// One write may take fewer bytes than asked, so the next goes on from where it ended. A call
// interrupted by a signal is tried again; another error, or a write of nothing, fails. Size 0
// succeeds at once.
bool WriteAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Stored files of the notebooks used longest ago go, beyond the few kept; the one just
// written stays.
void RemoveOldest(const std::filesystem::path& folder, const std::string& written)
{
    const std::string writtenName = std::filesystem::path(written).filename();
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    std::vector<std::pair<std::int64_t, std::string>> stored;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        struct stat st {};
        if (name.ends_with(kSuffix) && name != writtenName &&
            ::fstatat(::dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            stored.emplace_back(st.st_mtim.tv_sec * 1'000'000'000ll + st.st_mtim.tv_nsec,
                                std::string(name));
    }
    if (stored.size() >= NoteTextStore::kNotebooksKept) {
        std::sort(stored.begin(), stored.end());
        // Oldest modification time first, then by name. With 8 others stored one goes, leaving 7
        // and the file just written; with 10, three go.
        for (std::size_t i = 0; i + NoteTextStore::kNotebooksKept <= stored.size(); ++i)
            ::unlinkat(::dirfd(listing), stored[i].second.c_str(), 0);
    }
    ::closedir(listing);
}

} // namespace

// The name is the hash in 16 hex digits, hence 17 characters with the terminator. Two homes with
// the same hash would share a file, which is why Valid compares the home stored inside.
std::filesystem::path NoteTextStore::FileOf(const std::filesystem::path& folder,
                                            std::string_view home)
{
    PieceHash hash;
    hash.Add(home);
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash.Value()));
    return folder / (std::string(name) + std::string(kSuffix));
}

NoteTextStore::NoteTextStore(void* mapping, std::size_t length)
    : m_mapping(mapping), m_length(length)
{}

NoteTextStore::~NoteTextStore()
{
    ::munmap(m_mapping, m_length);
}

std::shared_ptr<const NoteTextStore> NoteTextStore::Open(const std::filesystem::path& folder,
                                                         std::string_view home)
{
    const int fd = ::open(FileOf(folder, home).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // Checked on the open descriptor, so that the file checked is the one mapped. The least size
    // lets Valid read a whole header and subtract its size from the length.
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                        (st.st_mode & 077) == 0 &&
                        static_cast<std::uint64_t>(st.st_size) >= sizeof(Header);
    void* mapping =
        usable ? ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0)
               : MAP_FAILED;
    ::close(fd);
    if (mapping == MAP_FAILED)
        return nullptr;
    // From here on the store's destructor unmaps, also when Valid refuses the file.
    std::shared_ptr<NoteTextStore> store(
        new NoteTextStore(mapping, static_cast<std::size_t>(st.st_size)));
    if (!store->Valid(home))
        return nullptr;
    // The threads ahead of the search take the notes in the order they were stored.
    ::madvise(mapping, store->m_length, MADV_WILLNEED);
    return store;
}

// The earlier checks keep the later reads and sums within the mapping, so their order matters. On
// false the members may be half set, and Open drops the store.
bool NoteTextStore::Valid(std::string_view home)
{
    const char* const start = static_cast<const char*>(m_mapping);
    Header header;
    std::memcpy(&header, start, sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.uid != ::geteuid() ||
        header.recordSize != sizeof(Record) || header.homeSize != home.size())
        return false;
    const std::size_t recordsAt = sizeof(Header) + Padded(home.size());
    // Dividing the length, rather than multiplying the count, keeps a huge count from overflowing
    // the product below.
    if (header.count > (m_length - sizeof(Header)) / sizeof(Record) || recordsAt > m_length)
        return false;
    // With a home of 13 bytes and 2 records, the records start at 48 + 16 = 64 and the bytes at 64
    // + 128 = 192; the file must then be exactly 192 + bytesSize long.
    const std::size_t bytesAt = recordsAt + header.count * sizeof(Record);
    if (bytesAt > m_length || header.bytesSize != m_length - bytesAt ||
        std::string_view(start + sizeof(Header), home.size()) != home)
        return false;
    m_records = reinterpret_cast<const Record*>(start + recordsAt);
    if (TableHash(header, home, m_records) != header.tableHash)
        return false;
    m_count = header.count;
    m_bytes = std::string_view(start + bytesAt, header.bytesSize);
    m_slots.assign(SlotsFor(m_count), 0);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = 0; i < m_count; ++i) {
        const Record& record = m_records[i];
        // Compared by subtraction, as offset + size could wrap around.
        if (record.offset > m_bytes.size() || record.size > m_bytes.size() - record.offset)
            return false;
        // Records with the same path hash would each get a slot, but Find would meet only the one
        // stored first.
        std::size_t slot = record.pathHash & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
    return true;
}

std::optional<std::string_view> NoteTextStore::Find(std::uint64_t pathHash,
                                                    const FileStamp& stamp) const
{
    if (m_slots.empty())
        return std::nullopt;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = pathHash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const Record& record = m_records[m_slots[slot] - 1];
        if (record.pathHash != pathHash)
            continue;
        if (record.device != stamp.device || record.inode != stamp.inode ||
            record.size != stamp.size || record.modifiedNs != stamp.modifiedNs ||
            record.changedNs != stamp.changedNs)
            return std::nullopt;
        const std::string_view bytes = m_bytes.substr(record.offset, record.size);
        // Hashing reads the whole note, so the calling thread waits for any of its pages not yet
        // in memory.
        if (BytesHash(bytes) != record.bytesHash)
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

// The views gathered from the cache are read until the last chunk is written, so the cache must
// not change before this returns.
bool NoteTextStore::Write(const std::filesystem::path& folder, std::string_view home,
                          const NoteTextCache& cache, std::stop_token stop)
{
    std::vector<Record> records;
    std::vector<std::string_view> bytes;
    // Also the offset of the next note. A note that would bring it over kLargestStore is left out,
    // though a later, shorter one may still fit; the stored region so stays within the 4 GB that
    // Adopt takes.
    std::uint64_t total = 0;
    cache.ForEachTrusted(
        [&](std::uint64_t pathHash, const FileStamp& stamp, std::string_view kept) {
            // A search asked for meanwhile need not wait for the hashing of every note.
            if (stop.stop_requested() || total + kept.size() > kLargestStore)
                return;
            records.push_back(Record{pathHash, stamp.device, stamp.inode, stamp.modifiedNs,
                                     stamp.changedNs, total, kept.size(), BytesHash(kept)});
            bytes.push_back(kept);
            total += kept.size();
        });
    // The callback cannot end the walk, only skip the notes left, so after a stop the records may
    // be incomplete.
    if (stop.stop_requested())
        return false;
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.uid = ::geteuid();
    header.recordSize = sizeof(Record);
    header.homeSize = home.size();
    header.count = records.size();
    header.bytesSize = total;
    // Filled in last, as it covers all the other fields.
    header.tableHash = TableHash(header, home, records.data());

    // Readable by the user alone, as the notes may not be.
    std::error_code error;
    // Errors are not looked at here: without a usable folder mkstemp fails below.
    std::filesystem::create_directories(folder.parent_path(), error);
    ::mkdir(folder.c_str(), 0700);
    const std::string target = FileOf(folder, home);
    // In the same folder as the target, so that the rename stays within one file system. A mapping
    // of the replaced file keeps showing the old bytes.
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // readable by the user alone
    if (fd < 0)
        return false;
    std::string chunk;
    chunk.reserve(kWriteChunk);
    chunk.append(reinterpret_cast<const char*>(&header), sizeof header);
    chunk.append(home).append(Padded(home.size()) - home.size(), '\0');
    bool written = WriteAll(fd, chunk.data(), chunk.size()) &&
                   WriteAll(fd, reinterpret_cast<const char*>(records.data()),
                            records.size() * sizeof(Record));
    chunk.clear();
    // One pass more than there are notes, to write the last chunk. Notes of 3 and 2 MiB go out
    // separately, since together they pass 4 MiB; a note longer than a chunk is gathered whole and
    // goes out on the next pass.
    for (std::size_t i = 0; written && i <= bytes.size(); ++i) {
        if (i == bytes.size() || chunk.size() + bytes[i].size() > kWriteChunk) {
            written = !stop.stop_requested() && WriteAll(fd, chunk.data(), chunk.size());
            chunk.clear();
        }
        if (i < bytes.size())
            chunk.append(bytes[i]);
    }
    // The close comes first in the condition, so that it also happens after a failed write, and an
    // error it reports counts as one.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Only once the new file is in place, so that a failed write costs no other notebook its file.
    RemoveOldest(folder, target);
    return true;
}
