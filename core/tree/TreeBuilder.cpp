// Building the tree in one walk over the list: a node's parent is the first node before
// it whose full path is the node's position, found through a FullPathIndex that holds
// only the nodes already walked.
#include "tree/TreeBuilder.h"

#include "tree/FullPathIndex.h"

namespace {

// Names in the list's arena go in without a copy: the control keeps the arena.
HTREEITEM InsertName(TreeControl& control, const NodeArena* arena, const CTreeNode& node,
                     HTREEITEM parent)
{
    return arena && arena->Holds(node.m_strName) ? control.InsertKeptItem(node.m_strName, parent)
                                                 : control.InsertItem(node.m_strName, parent);
}

} // namespace

int BuildTree(DocumentState& doc, TreeControl& control)
{
    control.DeleteAllItems();
    const std::shared_ptr<const NodeArena> arena = doc.ShareArena();
    control.KeepUntilCleared(arena);
    FullPathIndex walked;
    // Counts the nodes since the last orphan; a node placed while it is 0 becomes current.
    int sinceOrphan = 0;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        // The walk is bound by memory: start fetching the next node early.
        __builtin_prefetch(node->m_pNext);
        const CTreeNode* parent = walked.FindParentAndAdd(node);
        if (node->m_strPath.empty()) {
            node->m_hItem = InsertName(control, arena.get(), *node, nullptr);
        } else {
            node->m_hParent = parent ? parent->m_hItem : nullptr;
            if (node->m_hParent)
                node->m_hItem = InsertName(control, arena.get(), *node, node->m_hParent);
            else
                sinceOrphan = -1;
        }
        if (sinceOrphan == 0)
            doc.m_pCurrent = node;
        ++sinceOrphan;
    }
    return sinceOrphan;
}

HTREEITEM FindParentItem(const DocumentState& doc, const CTreeNode* node)
{
    for (const CTreeNode* candidate = doc.m_pHead; candidate && candidate != node;
         candidate = candidate->m_pNext) {
        if (HasFullPath(*candidate, node->m_strPath))
            return candidate->m_hItem;
    }
    return nullptr;
}

HTREEITEM FindParentItemAll(const DocumentState& doc, const CTreeNode* node)
{
    for (const CTreeNode* candidate = doc.m_pHead; candidate; candidate = candidate->m_pNext) {
        if (HasFullPath(*candidate, node->m_strPath))
            return candidate->m_hItem;
    }
    return nullptr;
}
