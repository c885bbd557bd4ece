/*
 * Both functions answer from the control's items instead of the node list: they start at the
 * node's own item and turn the items found back into nodes with NodeOf.
 */
#include "tree/EditableTree.h"

CTreeNode* ShownParent(const EditableTree& tree, const CTreeNode& node)
{
    if (!node.m_hItem)
        return nullptr;
    const HTREEITEM parent = tree.ParentItem(node.m_hItem);
    return parent ? tree.NodeOf(parent) : nullptr;
}

std::vector<CTreeNode*> ShownSubtree(const EditableTree& tree, CTreeNode* node,
                                     const std::unordered_set<const CTreeNode*>* known)
{
    std::vector<CTreeNode*> nodes{node};
    // Without recursion: a chain of nested items may be as deep as the tree is large.
    std::vector<HTREEITEM> pending;
    const auto pushChildren = [&tree, &pending](HTREEITEM item) {
        // Last row first: with rows 0, 1, 2 pushed as 2, 1, 0, pop_back takes row 0 and its whole
        // subtree before row 1.
        for (int row = tree.ChildCount(item) - 1; row >= 0; --row)
            pending.push_back(tree.ChildAt(item, row));
    };
    if (node->m_hItem)
        pushChildren(node->m_hItem);
    while (!pending.empty()) {
        const HTREEITEM item = pending.back();
        pending.pop_back();
        CTreeNode* shown = tree.NodeOf(item);
        if (shown && known && known->contains(shown))
            continue;
        if (shown)
            nodes.push_back(shown);
        // An item that shows no node is still walked through, so nodes below it are not lost.
        pushChildren(item);
    }
    return nodes;
}
