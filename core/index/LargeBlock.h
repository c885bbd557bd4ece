// Memory for large blocks that are filled soon after they are taken (a loaded list's
// nodes and bytes, the tree's items, the tree builder's table): in 2 MB pages where the
// system allows. Here a page fault costs more than filling the page, and a notebook of a
// million nodes would otherwise take a hundred thousand of them.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Blocks below 2 MB come from the heap; larger ones straight from the system, in 2 MB
// pages as far as the size fills them. FreeLarge must be given the size the block was
// taken with. Throws std::bad_alloc.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes) noexcept;
// A block of grown bytes (not fewer than bytes) that starts with the bytes of block,
// which is given up. Large blocks move without a copy, their pages as they are.
void* GrowLarge(void* block, std::size_t bytes, std::size_t grown);
// Gives the system back the pages of a block from AllocateLarge that lie wholly past
// its first used bytes; they read as zeros when touched again. A large page that the
// used bytes end inside is split, so a block filled in part costs only what it holds.
void ReleaseUnusedLarge(void* block, std::size_t bytes, std::size_t used) noexcept;

// The free 2 MB pages a text in the form of /proc/buddyinfo tells of: the free blocks
// of 2 MB and more of every zone, in 2 MB.
std::size_t FreeLargePagesIn(std::string_view buddyinfo);

// While it lives, a thread of its own makes up to bytes of the 4 MB blocks that
// ObjectBlocks and TextBlocks take after their first ready, their pages in place, so
// that the thread filling them need not wait for the system to clear every page it
// touches (most of the time of reading a large index); never more than a few ahead of
// those taken, so that blocks nobody takes do not add to the peak. Blocks not taken go
// back when it ends.
class LargeBlocksAhead {
public:
    explicit LargeBlocksAhead(std::size_t bytes);
    ~LargeBlocksAhead();
    LargeBlocksAhead(const LargeBlocksAhead&) = delete;
    LargeBlocksAhead& operator=(const LargeBlocksAhead&) = delete;

private:
    std::jthread m_thread;
};

// For containers that grow large, such as a table of a million entries.
template <class T> struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { FreeLarge(block, n * sizeof(T)); }

    template <class U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

// Bytes read from a file: grows as std::string does, but leaves the bytes it adds as
// they are, since the read fills them at once.
class ByteBlock {
public:
    ByteBlock() = default;
    ~ByteBlock() { FreeLarge(m_data, m_capacity); }
    ByteBlock(ByteBlock&& other) noexcept;
    ByteBlock& operator=(ByteBlock&& other) noexcept;
    ByteBlock(const ByteBlock&) = delete;
    ByteBlock& operator=(const ByteBlock&) = delete;

    char* data() noexcept { return m_data; }
    const char* data() const noexcept { return m_data; }
    std::size_t size() const noexcept { return m_size; }
    std::size_t capacity() const noexcept { return m_capacity; }
    std::string_view view() const noexcept { return {m_data, m_size}; }

    void reserve(std::size_t capacity);
    // Bytes past the old size are not set.
    void resize(std::size_t size);

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Objects of one kind in blocks: a first one of a few kilobytes (a small notebook stays
// small), then blocks of 4 MB, in large pages at once since small ones cost a page fault
// every 4 KB; they never move, and all of them go at once.
template <class T> class ObjectBlocks {
public:
    ObjectBlocks() = default;
    ~ObjectBlocks() { Clear(); }
    ObjectBlocks(const ObjectBlocks&) = delete;
    ObjectBlocks& operator=(const ObjectBlocks&) = delete;

    T* New()
    {
        if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().capacity) {
            const std::size_t capacity = m_blocks.empty() ? kFirst : kLater;
            m_blocks.reserve(m_blocks.size() + 1);
            m_blocks.push_back({static_cast<T*>(AllocateLarge(BlockBytes(capacity))), capacity, 0});
        }
        Block& block = m_blocks.back();
        T* object = ::new (&block.objects[block.used]) T();
        ++block.used;
        return object;
    }

    // Once filling is over for a while: the last block's memory past its objects goes
    // back to the system until more objects are made.
    void ReleaseUnused() noexcept
    {
        if (!m_blocks.empty()) {
            const Block& last = m_blocks.back();
            ReleaseUnusedLarge(last.objects, BlockBytes(last.capacity), last.used * sizeof(T));
        }
    }

    // Ends every object made.
    void Clear() noexcept
    {
        for (const Block& block : m_blocks) {
            for (std::size_t i = 0; i < block.used; ++i)
                block.objects[i].~T();
            FreeLarge(block.objects, BlockBytes(block.capacity));
        }
        m_blocks.clear();
    }

private:
    static constexpr std::size_t kFirst = std::max<std::size_t>(1, 16384 / sizeof(T));
    // As many as 4 MB hold, so that the block is two whole large pages.
    static constexpr std::size_t kLater =
        std::max<std::size_t>(1, (std::size_t{4} << 20) / sizeof(T));
    static constexpr std::size_t BlockBytes(std::size_t capacity)
    {
        return capacity == kLater ? std::max(std::size_t{4} << 20, kLater * sizeof(T))
                                  : capacity * sizeof(T);
    }
    struct Block {
        T* objects;
        std::size_t capacity;
        std::size_t used;
    };
    std::vector<Block> m_blocks;
};

// Copies of short texts, packed into blocks as ObjectBlocks packs objects.
class TextBlocks {
public:
    TextBlocks() = default;
    ~TextBlocks() { Clear(); }
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;

    // Where the copy is; it stays there until Clear.
    std::string_view Copy(std::string_view text);
    // Whether text lies within the copies made.
    bool Holds(std::string_view text) const noexcept;
    // As ObjectBlocks::ReleaseUnused.
    void ReleaseUnused() noexcept;
    void Clear() noexcept;

private:
    struct Block {
        char* bytes;
        std::size_t capacity;
    };
    std::vector<Block> m_blocks;
    std::size_t m_used = 0;                          // of the last block
    mutable std::atomic<std::size_t> m_lastHeld = 0; // the block Holds found last
};
