#include "tree/NodeDelete.h"

#include "tree/NodeEdit.h"

#include <unordered_set>

void DeleteNode(DocumentState& doc, CTreeNode* node,
                const std::function<void(HTREEITEM)>& removeItem)
{
    CTreeNode* successor = node->m_pNext;
    UnlinkNode(doc, node);

    // The node stays current during the removal: a selection report from the tree
    // control offers unsaved editor changes for the note the editor shows, the node's.
    if (node->m_hItem)
        removeItem(node->m_hItem);
    OrphanNodesBelow(doc, node->m_hItem);
    node->m_hItem = nullptr;
    node->m_hParent = nullptr;

    doc.m_pCurrent = successor;
    doc.m_bTreeModified = true;
}

void OrphanNodesBelow(DocumentState& doc, HTREEITEM item)
{
    if (!item)
        return;
    std::unordered_set<HTREEITEM> removed{item};
    // Children follow their parents in any list this program writes, so the first
    // pass does the work and the second finds nothing; more passes only for lists
    // built in another order.
    for (bool changed = true; changed;) {
        changed = false;
        for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
            if (!node->m_hParent || !removed.contains(node->m_hParent))
                continue;
            if (node->m_hItem)
                removed.insert(node->m_hItem);
            node->m_hItem = nullptr;
            node->m_hParent = nullptr;
            changed = true;
        }
    }
}
