// Putting siblings back in their rows at once: a change that only took shown nodes to
// other rows among the same siblings (a sort of children) is undone and redone by one
// reorder of each parent's items, which keeps the items (and what the view shows of
// them, such as which are open) and costs what the siblings do, instead of items made
// anew or moved one by one, each move shifting the rows after it.
#pragma once

#include "index/TreeNode.h"
#include "tree/EditableTree.h"

#include <vector>

// A shown node to be put at row among the children of parent (null: the top level),
// where it is now.
struct SiblingMove {
    CTreeNode* node;
    CTreeNode* parent;
    int row;
};

// The children of one parent item in their new order.
struct ChildOrder {
    HTREEITEM parent;
    std::vector<HTREEITEM> items;
};

// The new order of each parent's children: the moved nodes at their rows, the others in
// the rows left, in the order they have. Empty when a row is out of range or taken twice,
// or a node is not below its parent now.
std::vector<ChildOrder> SiblingOrders(const EditableTree& tree,
                                      const std::vector<SiblingMove>& moves);
