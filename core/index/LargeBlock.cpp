#include "index/LargeBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallPage = 4096;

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

} // namespace

void* AllocateLarge(std::size_t bytes)
{
    if (bytes < kHugePage)
        return ::operator new(std::max<std::size_t>(bytes, 1));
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
    ::madvise(reinterpret_cast<void*>(aligned), bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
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
