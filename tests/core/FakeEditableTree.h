// A tree control for tests of the tree edits: items with parents, rows and nodes, that
// BuildTree fills and the edits move, make and remove, and the tree as it shows.
#pragma once

#include "index/DocumentState.h"
#include "index/IndexFile.h"
#include "tree/EditableTree.h"
#include "tree/TreeBuilder.h"
#include "tree/TreeControl.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

// Implements both tree interfaces in memory. An item's handle is the address of its Item in
// m_items, and a null parent handle stands for m_root, whose children are the top-level items.
// Calls that take a handle resolve it through Live, which throws for null or removed items, while
// removal only marks an item dead and takes it out of its parent's list. Build must run before
// node lookups, since it joins nodes and items in both directions. Shown, HoldsTheNodes and the
// counters then let a test compare the outcome and how it was reached.
class FakeEditableTree : public TreeControl, public EditableTree {
public:
    // The document's tree, each item knowing its node, as the tree pane builds it.
    void Build(DocumentState& doc)
    {
        BuildTree(doc, *this);
        // Nodes without an item are passed over, because SetNodeOf would throw on their null
        // handle.
        for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
            if (node->m_hItem)
                SetNodeOf(node->m_hItem, node);
    }

    void Rebuild(DocumentState& doc) override { Build(doc); }

    void DeleteAllItems() override
    {
        // Items are marked dead rather than erased, so a handle kept from before a rebuild still
        // points at memory that Live can check.
        for (Item& item : m_items)
            item.alive = false;
        m_root.children.clear();
    }
    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent) override
    {
        // INT_MAX is clamped to the child count, which makes this an append.
        return InsertItemAt(text, parent, INT_MAX);
    }
    HTREEITEM InsertItemAt(std::string_view text, HTREEITEM parent, int row) override
    {
        Item* above = parent ? Live(parent) : &m_root;
        if (!above)
            return nullptr;
        m_items.push_back({std::string(text), above, {}, nullptr, true});
        Item* item = &m_items.back();
        // The row is clamped to the valid range: with three children, -1 gives 0, 1 stays 1 and 7
        // gives 3, the end.
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(row, 0)),
                                              above->children.size());
        above->children.insert(above->children.begin() + static_cast<std::ptrdiff_t>(at), item);
        return Handle(item);
    }
    void MoveItem(HTREEITEM handle, HTREEITEM parent, int row) override
    {
        Item* item = Live(handle);
        Item* above = parent ? Live(parent) : &m_root;
        // Both handles are resolved before this, so a stale one throws with the tree unchanged.
        // Detaching comes before the size is read, so row counts the siblings without the moved
        // item: in A, B, C, moving A to row 2 leaves B, C and then gives B, C, A.
        Detach(item);
        item->parent = above;
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(row, 0)),
                                              above->children.size());
        above->children.insert(above->children.begin() + static_cast<std::ptrdiff_t>(at), item);
        ++m_moves;
    }
    void ReorderChildren(HTREEITEM parent, std::span<const HTREEITEM> order) override
    {
        Item* above = parent ? Live(parent) : &m_root;
        std::vector<Item*> children;
        for (const HTREEITEM handle : order)
            children.push_back(Live(handle));
        std::vector<Item*> sorted = children;
        std::vector<Item*> before = above->children;
        // Sorting copies by address compares the two lists as sets, whatever their order. A child
        // left out, one from another parent or one listed twice makes them differ: for children A
        // and B, the order A, A is refused.
        std::ranges::sort(sorted);
        std::ranges::sort(before);
        if (sorted != before || std::ranges::adjacent_find(sorted) != sorted.end())
            throw std::logic_error("an order that is not of the parent's children");
        // Assigned only after the check, so a refused order leaves the row order as it was. Parent
        // pointers need no change, the children being the same.
        above->children = std::move(children);
        ++m_reorders;
    }
    void RemoveItems(std::span<const HTREEITEM> items) override
    {
        // The flag is read directly because Live would throw on an item already gone. With a
        // parent P and its child C, the order P, C counts one removal, while C, P counts two.
        for (const HTREEITEM handle : items)
            if (reinterpret_cast<const Item*>(handle)->alive) // not below one removed before
                RemoveItem(handle);
    }
    void RemoveItem(HTREEITEM handle)
    {
        Item* item = Live(handle);
        Detach(item);
        // Only the top item leaves its parent's list. Those below stay linked to each other but
        // are marked dead one by one, so their handles fail too, and the whole subtree counts as
        // one removal.
        std::vector<Item*> pending{item};
        while (!pending.empty()) {
            Item* gone = pending.back();
            pending.pop_back();
            gone->alive = false;
            pending.insert(pending.end(), gone->children.begin(), gone->children.end());
        }
        ++m_removals;
    }
    void SetItemText(HTREEITEM handle, std::string_view text) override
    {
        Live(handle)->text = text;
    }
    HTREEITEM ParentItem(HTREEITEM handle) const override
    {
        const Item* item = Live(handle);
        // Top-level items have m_root as parent, which is reported as null, the same value callers
        // pass in for it.
        return item && item->parent != &m_root ? Handle(item->parent) : nullptr;
    }
    int ChildCount(HTREEITEM parent) const override
    {
        const Item* item = parent ? Live(parent) : &m_root;
        return item ? static_cast<int>(item->children.size()) : 0;
    }
    HTREEITEM ChildAt(HTREEITEM parent, int row) const override
    {
        const Item* item = parent ? Live(parent) : &m_root;
        // A row outside the children throws from at(), a negative one too, since the cast makes it
        // huge.
        return Handle(item->children.at(static_cast<std::size_t>(row)));
    }
    int RowOf(HTREEITEM handle) const override
    {
        const Item* item = Live(handle);
        const auto& siblings = item->parent->children;
        // The search finds every live item, because each insert, move and removal keeps the parent
        // pointer and the parent's child list in step.
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), item) -
                                siblings.begin());
    }
    CTreeNode* NodeOf(HTREEITEM handle) const override { return Live(handle)->node; }
    void SetNodeOf(HTREEITEM handle, CTreeNode* node) override { Live(handle)->node = node; }

    // The items as the pane shows them, indented two spaces per level, one per line.
    std::string Shown() const
    {
        std::string shown;
        Show(m_root, 0, shown);
        return shown;
    }
    // Every shown node holds its item and its parent's, and every item its node.
    bool HoldsTheNodes(const DocumentState& doc) const
    {
        // Counted to catch items that no node claims: three shown nodes against four items returns
        // false.
        std::size_t shownNodes = 0;
        for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
            if (!node->m_hItem) {
                // A hidden node must have given up its parent handle along with its own.
                if (node->m_hParent)
                    return false;
                continue;
            }
            ++shownNodes;
            // A stale handle throws here instead of returning false. Two nodes can't share one
            // item, since NodeOf gives back a single node.
            if (!Live(node->m_hItem) || NodeOf(node->m_hItem) != node ||
                ParentItem(node->m_hItem) != node->m_hParent)
                return false;
        }
        return shownNodes == Count(m_root);
    }
    int moves() const { return m_moves; }
    int reorders() const { return m_reorders; }
    int removals() const { return m_removals; }

private:
    struct Item {
        std::string text;
        Item* parent = nullptr;
        std::vector<Item*> children;
        CTreeNode* node = nullptr;
        bool alive = true;
    };

    static HTREEITEM Handle(const Item* item)
    {
        return reinterpret_cast<HTREEITEM>(const_cast<Item*>(item));
    }
    // A removed item's handle is a fault of the code under test: it fails loudly here.
    Item* Live(HTREEITEM handle) const
    {
        auto* item = reinterpret_cast<Item*>(handle);
        if (!item || !item->alive)
            throw std::logic_error("a handle of no item");
        return item;
    }
    static void Detach(Item* item)
    {
        auto& siblings = item->parent->children;
        // The item must still be in the list its parent pointer names, so callers detach before
        // they change parent.
        siblings.erase(std::find(siblings.begin(), siblings.end(), item));
    }
    static void Show(const Item& parent, int depth, std::string& shown)
    {
        for (const Item* child : parent.children) {
            shown += std::string(2 * static_cast<std::size_t>(depth), ' ') + child->text + "\n";
            Show(*child, depth + 1, shown);
        }
    }
    static std::size_t Count(const Item& parent)
    {
        std::size_t count = parent.children.size();
        for (const Item* child : parent.children)
            count += Count(*child);
        // The parent itself is not counted: a root with one child A that has one child B gives 1 +
        // 1 = 2.
        return count;
    }

    std::deque<Item> m_items; // never moves, never reused: a stale handle stays stale
    // Kept outside m_items and never handed out as a handle, so it can't be removed or moved.
    Item m_root;
    // The counters run for the object's whole life; Build and DeleteAllItems don't reset them.
    int m_moves = 0;
    int m_reorders = 0;
    int m_removals = 0;
};

// The tree a stored index of the document shows when it is read again.
inline std::string ShownAfterReopen(const DocumentState& doc)
{
    DocumentState reopened;
    // Going through the stored bytes means only what the index keeps can reach the result. The
    // separate document and tree leave doc's own item handles alone.
    LoadIndex(reopened, StoreIndex(doc));
    FakeEditableTree tree;
    tree.Build(reopened);
    return tree.Shown();
}
