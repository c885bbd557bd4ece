// The tree model's items and their lists of children, kept small: a notebook may have a
// million items, and each byte of one is paid for in page faults when the tree is built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

// An item's number; 0 is the hidden root above the top-level items.
using TreeItemId = std::uint32_t;
inline constexpr TreeItemId kTreeRoot = 0;
inline constexpr TreeItemId kNoTreeItem = std::numeric_limits<TreeItemId>::max();

struct TreeItem {
    std::uintptr_t data = 0;
    const char* text = nullptr; // code-page bytes, decoded only when a view asks for them
    std::uint32_t textSize = 0;
    std::int32_t row = 0;               // position among the parent's children
    TreeItemId parent = kNoTreeItem;    // none only for the root and for removed items
    std::uint32_t children = kNoneList; // where the list of children starts

    static constexpr std::uint32_t kNoneList = std::numeric_limits<std::uint32_t>::max();
    std::string_view textView() const { return {text, textSize}; }
};

// The items of one tree by number, with their lists of children. Numbers are not
// reused before Clear, so a stale one never names a newer item. Items and lists lie in
// two arrays that move as they grow: a reference to an item or a list of children holds
// only until the next New or change of a list.
class TreeItems {
public:
    TreeItems();
    ~TreeItems();
    TreeItems(const TreeItems&) = delete;
    TreeItems& operator=(const TreeItems&) = delete;

    TreeItem& operator[](TreeItemId id) { return m_items[id]; }
    const TreeItem& operator[](TreeItemId id) const { return m_items[id]; }
    // Numbers given out, the root's included.
    std::size_t size() const { return m_count; }
    // An item neither removed nor the root.
    bool IsLive(TreeItemId id) const
    {
        return id != kTreeRoot && id < m_count && m_items[id].parent != kNoTreeItem;
    }

    TreeItemId New();
    std::span<const TreeItemId> Children(TreeItemId parent) const
    {
        const std::uint32_t at = m_items[parent].children;
        if (at == TreeItem::kNoneList)
            return {};
        return {m_slots + at + 1, m_slots[at]};
    }
    std::size_t ChildCount(TreeItemId parent) const { return Children(parent).size(); }

    // Puts child at row among parent's children (at most their count) and numbers the
    // rows from there anew.
    void Insert(TreeItemId parent, std::size_t row, TreeItemId child);
    // Takes count children from row on out of parent's list, numbering the rows after
    // them anew.
    void Erase(TreeItemId parent, std::size_t row, std::size_t count = 1);
    // Puts parent's children in the order given (the same children, each once) and
    // numbers their rows anew.
    void Reorder(TreeItemId parent, std::span<const TreeItemId> order);
    // Gives up the item's list of children (the item is being removed).
    void Release(TreeItemId item) noexcept;
    // Leaves only the root, without children.
    void Clear();

private:
    // A list of n children lies in 2^bit_width(n) slots: the count, then the children.
    std::uint32_t NewList(unsigned size);
    void FreeList(std::uint32_t at, unsigned size) noexcept;
    // Moves the list of parent's count children to a piece fit for count changed to
    // count after.
    void Refit(TreeItemId parent, std::uint32_t count, std::uint32_t after);

    TreeItem* m_items = nullptr;
    std::size_t m_count = 0;
    std::size_t m_capacity = 0;
    std::uint32_t* m_slots = nullptr;
    std::size_t m_slotsUsed = 0;
    std::size_t m_slotCapacity = 0;
    // Pieces given up, by size, each holding where the next one is in its first slot.
    std::array<std::uint32_t, 33> m_free;
};
