/*
 * Keeps a tree in two growing arrays, one of items and one of slots that hold the lists of
 * children. Insert and Erase edit a list in place, renumber the rows behind the change, and call
 * Refit when the list needs a piece of another size. Refit takes the new piece from NewList and
 * gives the old one to FreeList, which chains it for reuse. Only lists and rows are kept in step
 * here: an item's parent field is left to the caller.
 */
#include "TreeItems.h"

#include "index/LargeBlock.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>

namespace {

// Every byte more is a megabyte more for a notebook of a million nodes.
static_assert(sizeof(TreeItem) <= 32);

constexpr std::size_t kFirstBlock = 16384; // bytes: a small tree stays small

// Items: after the first block 4 MB at once, on large pages (small ones cost a page fault
// every 4 KB), then twice as much each time.
std::size_t MoreItems(std::size_t capacity)
{
    // With items of 32 bytes the capacities run 512, 131072, 262144 and on by doubling.
    constexpr std::size_t second = (std::size_t{4} << 20) / sizeof(TreeItem);
    return capacity == 0       ? kFirstBlock / sizeof(TreeItem)
           : capacity < second ? second
                               : capacity * 2;
}

// Slots: twice as many each time. They take a fifth of the items' room, and a large page
// for them would round a notebook of 100,000 nodes up by more than a megabyte.
std::size_t MoreSlots(std::size_t capacity)
{
    return capacity == 0 ? kFirstBlock / sizeof(std::uint32_t) : capacity * 2;
}

// The exponent of a list's piece: 3 children give 2, so 4 slots hold the count and all three; 4
// children give 3, so 8 slots. No children give 0, for which no piece is kept.
unsigned SizeOf(std::uint32_t count)
{
    return static_cast<unsigned>(std::bit_width(count));
}

} // namespace

TreeItems::TreeItems()
{
    // Clear also does the first set-up: it fills m_free, which has no initial value, and makes the
    // root as item 0.
    Clear();
}

TreeItems::~TreeItems()
{
    FreeLarge(m_items, m_capacity * sizeof(TreeItem));
    FreeLarge(m_slots, m_slotCapacity * sizeof(std::uint32_t));
}

TreeItemId TreeItems::New()
{
    if (m_count == m_capacity) {
        if (m_count >= kNoTreeItem)
            throw std::length_error("too many items in the tree");
        const std::size_t larger = MoreItems(m_capacity);
        m_items = static_cast<TreeItem*>(
            GrowLarge(m_items, m_capacity * sizeof(TreeItem), larger * sizeof(TreeItem)));
        m_capacity = larger;
    }
    ::new (&m_items[m_count]) TreeItem();
    return static_cast<TreeItemId>(m_count++);
}

void TreeItems::Insert(TreeItemId parent, std::size_t row, TreeItemId child)
{
    const auto count = static_cast<std::uint32_t>(ChildCount(parent));
    // Going from 2 children to 3 stays within 4 slots, while going from 3 to 4 moves the list to
    // 8. The first child gets its list here too.
    if (SizeOf(count + 1) != SizeOf(count))
        Refit(parent, count, count + 1);
    // Taken after Refit, which may move both this list and the whole slot array.
    std::uint32_t* list = m_slots + m_items[parent].children;
    TreeItemId* children = list + 1;
    std::copy_backward(children + row, children + count, children + count + 1);
    children[row] = child;
    list[0] = count + 1;
    for (std::size_t i = row; i <= count; ++i)
        m_items[children[i]].row = static_cast<std::int32_t>(i);
}

void TreeItems::Erase(TreeItemId parent, std::size_t row, std::size_t count)
{
    std::uint32_t* list = m_slots + m_items[parent].children;
    const std::uint32_t before = list[0];
    const auto after = static_cast<std::uint32_t>(before - count);
    TreeItemId* children = list + 1;
    std::copy(children + row + count, children + before, children + row);
    list[0] = after;
    for (std::size_t i = row; i < after; ++i)
        m_items[children[i]].row = static_cast<std::int32_t>(i);
    // Done after the gap is closed, because Refit copies just the first children that remain.
    // Erasing the last child leaves the parent with kNoneList.
    if (SizeOf(after) != SizeOf(before))
        Refit(parent, before, after);
}

void TreeItems::Reorder(TreeItemId parent, std::span<const TreeItemId> order)
{
    TreeItemId* children = m_slots + m_items[parent].children + 1;
    std::ranges::copy(order, children);
    for (std::size_t i = 0; i < order.size(); ++i)
        m_items[children[i]].row = static_cast<std::int32_t>(i);
}

void TreeItems::Release(TreeItemId item) noexcept
{
    std::uint32_t& at = m_items[item].children;
    // The size comes from the count in the first slot, which FreeList then overwrites with its
    // link.
    if (at != TreeItem::kNoneList)
        FreeList(at, SizeOf(m_slots[at]));
    at = TreeItem::kNoneList;
}

void TreeItems::Clear()
{
    // What a large tree took goes back to the system.
    FreeLarge(m_items, m_capacity * sizeof(TreeItem));
    FreeLarge(m_slots, m_slotCapacity * sizeof(std::uint32_t));
    m_items = nullptr;
    m_slots = nullptr;
    m_count = m_capacity = m_slotsUsed = m_slotCapacity = 0;
    // The old chains point into slots that were just given back, so they must be emptied before a
    // list is made again.
    m_free.fill(TreeItem::kNoneList);
    New(); // the root
}

void TreeItems::Refit(TreeItemId parent, std::uint32_t count, std::uint32_t after)
{
    // Held as an index, not a pointer, because NewList may move the slots.
    const std::uint32_t from = m_items[parent].children;
    std::uint32_t to = TreeItem::kNoneList;
    if (after > 0) {
        // The copied count is the one in the old list; Insert writes the new count afterwards, and
        // Erase has written it already.
        to = NewList(SizeOf(after));
        if (from != TreeItem::kNoneList)
            std::copy_n(m_slots + from, 1 + std::min(count, after), m_slots + to);
        else
            m_slots[to] = 0;
    }
    // The old piece is given up after the copy, since FreeList overwrites its first slot.
    if (from != TreeItem::kNoneList)
        FreeList(from, SizeOf(count));
    m_items[parent].children = to;
}

std::uint32_t TreeItems::NewList(unsigned size)
{
    // A piece given up earlier is taken first; its first slot holds the next of the chain, which
    // becomes the new head.
    std::uint32_t at = m_free[size];
    if (at != TreeItem::kNoneList) {
        m_free[size] = m_slots[at];
        return at;
    }
    const std::size_t needed = std::size_t{1} << size;
    if (m_slotCapacity - m_slotsUsed < needed) {
        std::size_t larger = MoreSlots(m_slotCapacity);
        while (larger - m_slotsUsed < needed)
            larger = MoreSlots(larger);
        // List positions are 32-bit, and kNoneList must not be one of them. As capacities are
        // powers of two, 2^31 slots is the largest that passes.
        if (larger > TreeItem::kNoneList)
            throw std::length_error("too many items in the tree");
        m_slots = static_cast<std::uint32_t*>(GrowLarge(
            m_slots, m_slotCapacity * sizeof(std::uint32_t), larger * sizeof(std::uint32_t)));
        m_slotCapacity = larger;
    }
    at = static_cast<std::uint32_t>(m_slotsUsed);
    m_slotsUsed += needed;
    return at;
}

void TreeItems::FreeList(std::uint32_t at, unsigned size) noexcept
{
    // Pieces are chained by exact size and are neither split nor joined, so one serves again just
    // for lists of the same size.
    m_slots[at] = m_free[size];
    m_free[size] = at;
}
