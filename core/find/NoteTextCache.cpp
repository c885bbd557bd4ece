/*
 * Keeps the bytes of files in memory under the hash of their path, so that a later search need not
 * read them again. The bytes lie in blocks; m_entries tells where each file's are, and m_slots is
 * an open-addressed table from hash to entry. A caller takes room with Reserve, fills it and calls
 * Keep, or lends a whole region with Adopt and names each file in it with KeepAdopted. Finding or
 * keeping an entry marks it with the current round. EndRound goes by these marks to drop entries,
 * and may move bytes, so views handed out earlier must not be used after it.
 */
#include "find/NoteTextCache.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Bytes are appended to blocks that grow with what is kept (a sixteenth of it), so the
// room not yet filled stays small beside the kept bytes.
constexpr std::size_t kSmallestBlock = 64u << 10;
constexpr std::size_t kLargestBlock = 4u << 20;
// A file longer than this gets a block of its own, so that no block is left half empty.
constexpr std::size_t kOwnBlockFrom = 256u << 10;
// Compacting packs the bytes into blocks of at most this size.
constexpr std::size_t kPackedBlock = 256u << 20;

constexpr std::size_t kFirstSlots = 1024;

// Slots are added when more than four in five are taken.
bool TooFull(std::size_t entries, std::size_t slots)
{
    // 1024 slots hold 819 entries; the 820th (4100 > 4096) makes the table grow. With no slots at
    // all, the first entry does.
    return entries * 5 > slots * 4;
}

} // namespace

std::uint16_t NoteTextCache::DeviceIndex(std::uint64_t device)
{
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i] == device)
            return static_cast<std::uint16_t>(i);
    m_devices.push_back(device);
    return static_cast<std::uint16_t>(m_devices.size() - 1);
}

std::size_t NoteTextCache::SlotOf(std::uint64_t pathHash) const
{
    // The number of slots must be a power of two: with 1024, the top 10 bits choose the first slot
    // and the mask leads from slot 1023 back to 0. The walk ends because TooFull keeps some slots
    // free.
    const std::size_t mask = m_slots.size() - 1;
    // The hash is mixed already; its top bits choose the slot.
    for (std::size_t slot = pathHash >> (64 - std::countr_zero(m_slots.size()));;
         slot = (slot + 1) & mask) {
        // A slot holds the entry's index plus one, so that 0 can mean free.
        const std::uint32_t number = m_slots[slot];
        if (number == 0 || m_entries[number - 1].pathHash == pathHash)
            return slot;
    }
}

const NoteTextCache::Entry* NoteTextCache::EntryOf(std::uint64_t pathHash) const
{
    if (m_slots.empty())
        return nullptr;
    const std::uint32_t number = m_slots[SlotOf(pathHash)];
    return number == 0 ? nullptr : &m_entries[number - 1];
}

bool NoteTextCache::Has(std::uint64_t pathHash) const
{
    return EntryOf(pathHash) != nullptr;
}

void NoteTextCache::Rehash(std::size_t capacity)
{
    m_slots.assign(capacity, 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_slots[SlotOf(m_entries[i].pathHash)] = static_cast<std::uint32_t>(i + 1);
}

std::string_view NoteTextCache::BytesOf(const Entry& entry) const
{
    return {m_blocks[entry.block].Data() + entry.offset, entry.size};
}

std::optional<std::string_view> NoteTextCache::Find(std::uint64_t pathHash, const FileStamp& stamp)
{
    Entry* entry = EntryOf(pathHash);
    if (!entry || !entry->trusted || entry->inode != stamp.inode || entry->size != stamp.size ||
        entry->modifiedNs != stamp.modifiedNs || entry->changedNs != stamp.changedNs ||
        m_devices[entry->device] != stamp.device)
        return std::nullopt;
    entry->round = m_round;
    return BytesOf(*entry);
}

// Neither the stamp nor trusted is looked at, so the caller must know by other means that the file
// is unchanged, or it gets old bytes.
std::optional<std::string_view> NoteTextCache::FindUnchecked(std::uint64_t pathHash)
{
    Entry* entry = EntryOf(pathHash);
    if (!entry)
        return std::nullopt;
    entry->round = m_round;
    return BytesOf(*entry);
}

// The room counts as used only from Keep on, so after a failed read the next Reserve can give it
// out again.
char* NoteTextCache::Reserve(std::size_t size)
{
    // A block made for a read that failed is given back.
    if (!m_blocks.empty() && m_blocks.back().used == 0 && m_reservedBlock == m_blocks.size() - 1)
        m_blocks.pop_back();
    if (!m_blocks.empty() && size < kOwnBlockFrom &&
        m_blocks.back().capacity - m_blocks.back().used >= size) {
        m_reservedBlock = m_blocks.size() - 1;
        return m_blocks.back().bytes.get() + m_blocks.back().used;
    }
    // With 16 MiB kept a new block has 1 MiB. With 1 MiB or less it has 64 KiB, or the note's size
    // if that is more; from 64 MiB on it has 4 MiB.
    const std::size_t capacity =
        size >= kOwnBlockFrom
            ? size
            : std::clamp(m_liveBytes / 16, std::max(kSmallestBlock, size), kLargestBlock);
    m_blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(capacity),
                             static_cast<std::uint32_t>(capacity), 0});
    m_reservedBlock = m_blocks.size() - 1;
    return m_blocks.back().bytes.get();
}

// Needs a Reserve of at least this many bytes before it, with no Compact between, so that
// m_reservedBlock names the block written to. The entry's size is what was read: a file stamped as
// 1000 bytes of which 900 came is not found by that stamp.
std::string_view NoteTextCache::Keep(std::uint64_t pathHash, const FileStamp& stamp,
                                     std::size_t bytes, bool trusted)
{
    Block& block = m_blocks[m_reservedBlock];
    const Entry kept{pathHash,
                     stamp.inode,
                     stamp.modifiedNs,
                     stamp.changedNs,
                     static_cast<std::uint32_t>(m_reservedBlock),
                     block.used,
                     static_cast<std::uint32_t>(bytes),
                     DeviceIndex(stamp.device),
                     static_cast<std::uint8_t>(trusted),
                     m_round};
    block.used += static_cast<std::uint32_t>(bytes);
    return Add(kept);
}

void NoteTextCache::Adopt(std::shared_ptr<const void> owner, std::string_view region,
                          std::size_t files)
{
    // The table grows once, not a dozen times while the files come, and at most half
    // full: probing a fuller one costs a cache miss at every step.
    std::size_t slots = std::max(kFirstSlots, m_slots.size());
    // 3000 files in an empty cache get 8192 slots, as 4096 is less than 6000.
    while (slots < 2 * (m_entries.size() + files))
        slots *= 2;
    if (slots != m_slots.size())
        Rehash(slots);
    m_entries.reserve(m_entries.size() + files);
    const auto size = static_cast<std::uint32_t>(region.size());
    // Used equals capacity, so Reserve finds no room here for a note's bytes and starts another
    // block. Holding owner keeps the region alive as long as the block, which Compact keeps even
    // when none of its files is left.
    m_blocks.push_back(Block{nullptr, size, size, region.data(), std::move(owner)});
    m_adoptedBlock = m_blocks.size() - 1;
}

std::string_view NoteTextCache::KeepAdopted(std::uint64_t pathHash, const FileStamp& stamp,
                                            std::string_view bytes)
{
    // The bytes must lie in the region adopted last, as their offset is counted from its start;
    // nothing is copied.
    const Block& block = m_blocks[m_adoptedBlock];
    return Add(Entry{pathHash, stamp.inode, stamp.modifiedNs, stamp.changedNs,
                     static_cast<std::uint32_t>(m_adoptedBlock),
                     static_cast<std::uint32_t>(bytes.data() - block.adopted),
                     static_cast<std::uint32_t>(bytes.size()), DeviceIndex(stamp.device), 1,
                     m_round});
}

std::string_view NoteTextCache::Add(const Entry& kept)
{
    m_liveBytes += kept.size;
    if (TooFull(m_entries.size() + 1, m_slots.size()))
        Rehash(std::max(kFirstSlots, m_slots.size() * 2));
    const std::size_t slot = SlotOf(kept.pathHash);
    if (m_slots[slot] != 0) {
        Entry& entry = m_entries[m_slots[slot] - 1];
        // Replacing 500 bytes with 600 raises live by 100 and dead by 500; the old bytes stay in
        // their block until Compact.
        m_liveBytes -= entry.size;
        m_deadBytes += entry.size;
        entry = kept;
    } else {
        m_entries.push_back(kept);
        m_slots[slot] = static_cast<std::uint32_t>(m_entries.size());
    }
    return BytesOf(kept);
}

void NoteTextCache::ForEachTrusted(
    const std::function<void(std::uint64_t pathHash, const FileStamp&, std::string_view)>& take)
    const
{
    for (const Entry& entry : m_entries)
        if (entry.trusted && entry.round == m_round)
            take(entry.pathHash,
                 FileStamp{m_devices[entry.device], entry.inode, entry.size, entry.modifiedNs,
                           entry.changedNs},
                 BytesOf(entry));
}

void NoteTextCache::EndRound(bool everyNoteSeen)
{
    // A search that did not see every note leaves entries with an old round whose files may well
    // exist, so none is dropped then.
    const bool unused =
        everyNoteSeen && std::any_of(m_entries.begin(), m_entries.end(),
                                     [this](const Entry& entry) { return entry.round != m_round; });
    // Packing copies the program's own live bytes, so it waits until that pays: with 16 MiB live,
    // for more than 1 MiB dead.
    if (unused || (m_deadBytes > kSmallestBlock && m_deadBytes > m_liveBytes / 16)) {
        Compact(unused);
        return;
    }
    TrimLastBlock();
    // The room the records grew into while files were added.
    if (m_entries.capacity() > m_entries.size() + m_entries.size() / 8)
        m_entries.shrink_to_fit();
}

void NoteTextCache::TrimLastBlock()
{
    if (m_blocks.empty())
        return;
    Block& last = m_blocks.back();
    if (last.adopted || last.capacity - last.used < kSmallestBlock)
        return;
    // An array cannot be shortened in place, so the bytes move to one that fits. The block is full
    // afterwards, and the next note starts another.
    auto trimmed = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(last.used, 1));
    std::memcpy(trimmed.get(), last.bytes.get(), last.used);
    last.bytes = std::move(trimmed);
    last.capacity = last.used;
}

void NoteTextCache::Compact(bool dropUnused)
{
    std::vector<Entry> entries;
    std::size_t live = 0;
    for (const Entry& entry : m_entries) {
        if (!dropUnused || entry.round == m_round) {
            entries.push_back(entry);
            live += entry.size;
        }
    }
    // Adopted bytes stay where they are; only the program's own are packed.
    std::vector<Block> blocks;
    std::vector<std::uint32_t> adoptedAs(m_blocks.size(), 0);
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].adopted) {
            adoptedAs[i] = static_cast<std::uint32_t>(blocks.size());
            // The move leaves the plain pointer adopted set in the old block, and the tests below
            // still go by it.
            blocks.push_back(std::move(m_blocks[i]));
        }
    }
    const std::size_t firstOwn = blocks.size();
    std::size_t left = 0;
    for (const Entry& entry : entries)
        left += m_blocks[entry.block].adopted ? 0 : entry.size;
    for (Entry& entry : entries) {
        if (m_blocks[entry.block].adopted) {
            entry.block = adoptedAs[entry.block];
            continue;
        }
        if (blocks.size() == firstOwn || blocks.back().capacity - blocks.back().used < entry.size) {
            // With 300 MiB to pack, the first block gets 256 MiB and the next just what is then
            // left.
            const std::size_t capacity = std::clamp<std::size_t>(left, entry.size, kPackedBlock);
            blocks.push_back(
                Block{std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(capacity, 1)),
                      static_cast<std::uint32_t>(capacity), 0});
        }
        Block& block = blocks.back();
        // Copied before the entry is changed: BytesOf finds the old bytes by the old block and
        // offset.
        std::memcpy(block.bytes.get() + block.used, BytesOf(entry).data(), entry.size);
        entry.block = static_cast<std::uint32_t>(blocks.size() - 1);
        entry.offset = block.used;
        block.used += entry.size;
        left -= entry.size;
    }
    entries.shrink_to_fit();
    m_entries = std::move(entries);
    m_blocks = std::move(blocks);
    // This names no block, so the next Reserve does not take the last one for a failed read's and
    // drop it.
    m_reservedBlock = m_blocks.size();
    m_adoptedBlock = firstOwn == 0 ? 0 : firstOwn - 1;
    m_liveBytes = live;
    m_deadBytes = 0;
    std::size_t slots = kFirstSlots;
    while (TooFull(m_entries.size(), slots))
        slots *= 2;
    // Entries have new numbers now, so the table is built anew. Without entries it gets no slots,
    // a case EntryOf tests for first.
    Rehash(m_entries.empty() ? 0 : slots);
    if (m_entries.empty())
        m_slots.shrink_to_fit();
}

void NoteTextCache::Clear()
{
    // Assigning new vectors gives their memory back, which clear() would not; with the blocks go
    // the adopted regions' owners.
    m_entries = std::vector<Entry>();
    m_slots = std::vector<std::uint32_t>();
    m_devices = std::vector<std::uint64_t>();
    m_blocks = std::vector<Block>();
    m_reservedBlock = 0;
    m_adoptedBlock = 0;
    m_liveBytes = 0;
    m_deadBytes = 0;
}

std::size_t NoteTextCache::MemoryBytes() const
{
    std::size_t bytes =
        m_entries.capacity() * sizeof(Entry) + m_slots.capacity() * sizeof(std::uint32_t) +
        m_devices.capacity() * sizeof(std::uint64_t) + m_blocks.capacity() * sizeof(Block);
    for (const Block& block : m_blocks)
        bytes += block.capacity;
    return bytes;
}
