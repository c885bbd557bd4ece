#include "index/LargeBlock.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallPage = 4096;
// The size of the blocks ObjectBlocks and TextBlocks fill after their first.
constexpr std::size_t kBlockAhead = std::size_t{4} << 20;
// Blocks made ready and not taken yet: enough that the loader never waits for one (making
// one takes a fraction of the time filling it does), few enough that blocks it will not
// need do not add to the peak while it loads (two instead of four: 8 MB less at 1M).
constexpr std::size_t kMostWaitingAhead = 2;
// MADV_POPULATE_WRITE, which the C library's headers may not name yet.
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

std::size_t RoundedUp(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// Whether the bytes of part (not empty) lie within those of whole.
bool Within(std::string_view part, std::string_view whole)
{
    // Compared as addresses: the two need not be parts of one array.
    const auto start = reinterpret_cast<std::uintptr_t>(whole.data());
    const auto begin = reinterpret_cast<std::uintptr_t>(part.data());
    return !part.empty() && begin >= start && begin - start <= whole.size() &&
           part.size() <= whole.size() - (begin - start);
}

// The free 2 MB pages the system has at once; none when /proc/buddyinfo cannot be
// read, as in some containers.
std::optional<std::size_t> FreeLargePages()
{
    const int fd = ::open("/proc/buddyinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    if (got <= 0)
        return std::nullopt;
    return FreeLargePagesIn(std::string_view(text, static_cast<std::size_t>(got)));
}

// Whether a block of bytes should ask for 2 MB pages. A 2 MB page the system has free
// costs less than the 512 small pages it stands for; one it must first make by moving
// other memory about (its memory long in use, in small pieces) costs many times more,
// and the first touch of the block waits for it. So large pages are asked for only
// while there are plenty free, for this block and for others.
bool LargePagesPay(std::size_t bytes)
{
    constexpr std::size_t kSpare = 64; // 128 MB left for everyone else
    const std::optional<std::size_t> free = FreeLargePages();
    return !free || *free >= bytes / kHugePage + kSpare;
}

// Straight from the system, on a 2 MB border, in large pages where they pay.
void* MapLarge(std::size_t bytes)
{
    const std::size_t size = RoundedUp(bytes);
    // One page more than needed, so that the block can start on a page's border; the
    // rest goes back at once.
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = RoundedUp(start);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + kHugePage - aligned)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Only advice: a system that will not give large pages gives small ones. The part
    // past the last whole large page stays in small pages: a large page there would be
    // mostly memory nobody uses.
    if (LargePagesPay(bytes))
        ::madvise(reinterpret_cast<void*>(aligned), bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

// Blocks made ready by LargeBlocksAhead, for any thread to take.
struct BlocksAhead {
    std::mutex mutex;
    std::condition_variable_any taken;
    std::vector<void*> blocks;
};
BlocksAhead g_ahead;

} // namespace

std::size_t FreeLargePagesIn(std::string_view buddyinfo)
{
    constexpr std::size_t kLargePageOrder = 9; // 512 pages of 4 KB
    std::size_t pages = 0;
    while (!buddyinfo.empty()) {
        const std::size_t end = std::min(buddyinfo.find('\n'), buddyinfo.size());
        std::string_view line = buddyinfo.substr(0, end);
        buddyinfo.remove_prefix(std::min(end + 1, buddyinfo.size()));
        // "Node 0, zone   Normal   9452  69628 ...": the counts follow the zone's name.
        const std::size_t zone = line.find("zone");
        if (zone == std::string_view::npos)
            continue;
        line.remove_prefix(zone + 4);
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        line.remove_prefix(std::min(line.find(' '), line.size()));
        for (std::size_t order = 0;; ++order) {
            line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
            std::size_t blocks = 0;
            const auto [rest, error] =
                std::from_chars(line.data(), line.data() + line.size(), blocks);
            if (error != std::errc())
                break;
            line.remove_prefix(static_cast<std::size_t>(rest - line.data()));
            if (order >= kLargePageOrder)
                pages += blocks << (order - kLargePageOrder);
        }
    }
    return pages;
}

void* AllocateLarge(std::size_t bytes)
{
    if (bytes < kHugePage)
        return ::operator new(std::max<std::size_t>(bytes, 1));
    if (bytes == kBlockAhead) {
        std::unique_lock lock(g_ahead.mutex);
        if (!g_ahead.blocks.empty()) {
            void* block = g_ahead.blocks.back();
            g_ahead.blocks.pop_back();
            lock.unlock();
            g_ahead.taken.notify_one();
            return block;
        }
    }
    return MapLarge(bytes);
}

LargeBlocksAhead::LargeBlocksAhead(std::size_t bytes)
{
    const std::size_t blocks = bytes / kBlockAhead;
    if (blocks == 0)
        return;
    // Only a help: without memory or a thread for it, the blocks are made as they are
    // needed, as always.
    try {
        m_thread = std::jthread([blocks](std::stop_token stop) {
            for (std::size_t made = 0; made < blocks; ++made) {
                {
                    std::unique_lock lock(g_ahead.mutex);
                    if (!g_ahead.taken.wait(
                            lock, stop, [] { return g_ahead.blocks.size() < kMostWaitingAhead; }))
                        return;
                }
                void* block = nullptr;
                try {
                    block = MapLarge(kBlockAhead);
                    // All pages at once, in one call; a system that does not know the
                    // call is made to by touch.
                    if (::madvise(block, kBlockAhead, kPopulateWrite) != 0 && errno == EINVAL)
                        for (std::size_t at = 0; at < kBlockAhead; at += kSmallPage)
                            static_cast<volatile char*>(block)[at] = 0;
                    const std::scoped_lock lock(g_ahead.mutex);
                    g_ahead.blocks.push_back(block);
                } catch (const std::bad_alloc&) {
                    FreeLarge(block, kBlockAhead);
                    return;
                }
            }
        });
    } catch (const std::system_error&) {
    }
}

LargeBlocksAhead::~LargeBlocksAhead()
{
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    m_thread.join();
    const std::scoped_lock lock(g_ahead.mutex);
    for (void* block : g_ahead.blocks)
        FreeLarge(block, kBlockAhead);
    g_ahead.blocks.clear();
}

void FreeLarge(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes < kHugePage)
        ::operator delete(block);
    else
        ::munmap(block, RoundedUp(bytes));
}

void* GrowLarge(void* block, std::size_t bytes, std::size_t grown)
{
    void* larger = AllocateLarge(grown);
    if (!block)
        return larger;
    if (bytes >= kHugePage && ::mremap(block, RoundedUp(bytes), RoundedUp(bytes),
                                       MREMAP_MAYMOVE | MREMAP_FIXED, larger) != MAP_FAILED)
        return larger;
    std::memcpy(larger, block, bytes);
    FreeLarge(block, bytes);
    return larger;
}

void ReleaseUnusedLarge(void* block, std::size_t bytes, std::size_t used) noexcept
{
    if (!block || bytes < kHugePage)
        return;
    const std::size_t from = (used + kSmallPage - 1) & ~(kSmallPage - 1);
    const std::size_t end = RoundedUp(bytes);
    if (from < end)
        ::madvise(static_cast<char*>(block) + from, end - from, MADV_DONTNEED);
}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept
{
    if (this != &other) {
        FreeLarge(m_data, m_capacity);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void ByteBlock::reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    auto* grown = static_cast<char*>(AllocateLarge(capacity));
    if (m_size)
        std::memcpy(grown, m_data, m_size);
    FreeLarge(m_data, m_capacity);
    m_data = grown;
    m_capacity = capacity;
}

void ByteBlock::resize(std::size_t size)
{
    if (size > m_capacity)
        reserve(std::max(size, m_capacity * 2));
    m_size = size;
}

std::string_view TextBlocks::Copy(std::string_view text)
{
    constexpr std::size_t kFirst = 16384;
    constexpr std::size_t kLater = std::size_t{4} << 20;
    if (m_blocks.empty() || m_blocks.back().capacity - m_used < text.size()) {
        // A text longer than a block gets a block of its own.
        const std::size_t capacity = std::max(text.size(), m_blocks.empty() ? kFirst : kLater);
        m_blocks.reserve(m_blocks.size() + 1);
        m_blocks.push_back({static_cast<char*>(AllocateLarge(capacity)), capacity});
        m_used = 0;
    }
    char* copy = m_blocks.back().bytes + m_used;
    std::copy(text.begin(), text.end(), copy);
    m_used += text.size();
    return {copy, text.size()};
}

bool TextBlocks::Holds(std::string_view text) const noexcept
{
    // Texts are mostly asked about in the order they were copied: the block of the last
    // one found comes first.
    const std::size_t last = m_lastHeld.load(std::memory_order_relaxed);
    if (last < m_blocks.size() && Within(text, {m_blocks[last].bytes, m_blocks[last].capacity}))
        return true;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (Within(text, {m_blocks[i].bytes, m_blocks[i].capacity})) {
            m_lastHeld.store(i, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

void TextBlocks::ReleaseUnused() noexcept
{
    if (!m_blocks.empty())
        ReleaseUnusedLarge(m_blocks.back().bytes, m_blocks.back().capacity, m_used);
}

void TextBlocks::Clear() noexcept
{
    for (const Block& block : m_blocks)
        FreeLarge(block.bytes, block.capacity);
    m_blocks.clear();
    m_used = 0;
}
