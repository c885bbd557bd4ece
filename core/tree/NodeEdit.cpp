#include "tree/NodeEdit.h"

#include <unordered_set>

bool IsAtOrBelow(std::string_view position, std::string_view fullPath)
{
    return position.starts_with(fullPath) &&
           (position.size() == fullPath.size() || position[fullPath.size()] == '/');
}

CTreeNode* NewChildAnchor(CTreeNode* parent)
{
    const std::string fullPath = FullPath(*parent);
    CTreeNode* anchor = parent;
    // Nodes before the parent cannot be placed under it; after it they may lie anywhere,
    // as in a list written by hand or with duplicate full paths, so the walk goes on to
    // the end.
    for (CTreeNode* node = parent->m_pNext; node; node = node->m_pNext) {
        if (IsAtOrBelow(node->m_strPath, fullPath))
            anchor = node;
    }
    return anchor;
}

void LinkAfter(CTreeNode* anchor, CTreeNode* node)
{
    node->m_pPrev = anchor;
    node->m_pNext = anchor->m_pNext;
    if (anchor->m_pNext)
        anchor->m_pNext->m_pPrev = node;
    anchor->m_pNext = node;
}

void LinkAfterOrFirst(DocumentState& doc, CTreeNode* anchor, CTreeNode* node)
{
    if (anchor) {
        LinkAfter(anchor, node);
        return;
    }
    node->m_pPrev = nullptr;
    node->m_pNext = doc.m_pHead;
    if (doc.m_pHead)
        doc.m_pHead->m_pPrev = node;
    doc.m_pHead = node;
}

void UnlinkNode(DocumentState& doc, CTreeNode* node)
{
    (node->m_pPrev ? node->m_pPrev->m_pNext : doc.m_pHead) = node->m_pNext;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node->m_pPrev;
    node->m_pNext = nullptr;
    node->m_pPrev = nullptr;
}

bool ReplacePositionPrefix(CTreeNode& node, std::string_view oldFullPath,
                           std::string_view newFullPath)
{
    if (!IsAtOrBelow(node.m_strPath, oldFullPath))
        return false;
    node.m_strPath.replace(0, oldFullPath.size(), newFullPath);
    return true;
}

CTreeNode* NodeHoldingItem(const DocumentState& doc, HTREEITEM item)
{
    if (!item)
        return nullptr;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        if (node->m_hItem == item)
            return node;
    }
    return nullptr;
}

int RenameNode(CTreeNode* node, std::string name)
{
    const std::string oldFullPath = FullPath(*node);
    node->m_strName = std::move(name);
    const std::string newFullPath = FullPath(*node);
    if (!node->m_hItem || newFullPath == oldFullPath)
        return 0;

    // A placed node always follows the node whose item is its parent item (the tree is
    // built from earlier nodes, and a new child is linked after its parent), so one walk
    // from the renamed node finds everything below it.
    std::unordered_set<HTREEITEM> below{node->m_hItem};
    int changed = 0;
    for (CTreeNode* next = node->m_pNext; next; next = next->m_pNext) {
        if (!next->m_hParent || !below.contains(next->m_hParent))
            continue;
        if (next->m_hItem)
            below.insert(next->m_hItem);
        if (ReplacePositionPrefix(*next, oldFullPath, newFullPath))
            ++changed;
    }
    return changed;
}
