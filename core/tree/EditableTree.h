// What the tree edits need of the tree pane's control beyond filling it: items put at a
// row, moved and removed one subtree at a time, and the node each item shows, so that a
// change to part of the tree touches only that part.
#pragma once

#include "index/DocumentState.h"
#include "index/TreeNode.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class EditableTree {
public:
    virtual ~EditableTree() = default;

    // A new item at row among parent's children (null: the top level).
    virtual HTREEITEM InsertItemAt(std::string_view text, HTREEITEM parent, int row) = 0;
    // Moves the item with everything below it to row among parent's children, row
    // counted without the item itself.
    virtual void MoveItem(HTREEITEM item, HTREEITEM parent, int row) = 0;
    // Puts parent's children in the order given (each of them once), in one change
    // however many they are.
    virtual void ReorderChildren(HTREEITEM parent, std::span<const HTREEITEM> order) = 0;
    // Removes the items with everything below them, all at once (an item below another
    // one goes with that one).
    virtual void RemoveItems(std::span<const HTREEITEM> items) = 0;
    virtual void SetItemText(HTREEITEM item, std::string_view text) = 0;

    virtual HTREEITEM ParentItem(HTREEITEM item) const = 0; // null at the top level
    virtual int ChildCount(HTREEITEM parent) const = 0;     // parent null: the top level
    virtual HTREEITEM ChildAt(HTREEITEM parent, int row) const = 0;
    virtual int RowOf(HTREEITEM item) const = 0;

    // The node an item shows, and telling a new item its node.
    virtual CTreeNode* NodeOf(HTREEITEM item) const = 0;
    virtual void SetNodeOf(HTREEITEM item, CTreeNode* node) = 0;

    // Empties the tree and fills it from doc's list as an open does, each item knowing
    // its node (BuildTree: the current node is the one it leaves).
    virtual void Rebuild(DocumentState& doc) = 0;
};

// The node of the item node's item sits under; null at the top level and for an orphan.
CTreeNode* ShownParent(const EditableTree& tree, const CTreeNode& node);

// node, then every node the tree shows below it, parents before their children and
// siblings in their order (node alone when it has no item). A node of known is left out
// with everything below it: a subtree taken before is not walked again.
std::vector<CTreeNode*> ShownSubtree(const EditableTree& tree, CTreeNode* node,
                                     const std::unordered_set<const CTreeNode*>* known = nullptr);
