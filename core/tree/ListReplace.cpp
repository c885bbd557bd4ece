/*
 * Swaps the whole node list for another version's and records the swap for undo. Both lists are
 * gathered first, since the links change hands; the history comes last, because CommitReplacement
 * reads the new list and current node from doc.
 */
#include "tree/ListReplace.h"

#include <vector>

namespace {

CTreeNode* SameNode(const std::vector<CTreeNode*>& nodes, const CTreeNode* node)
{
    if (!node)
        return nullptr;
    CTreeNode* sameFile = nullptr;
    for (CTreeNode* candidate : nodes) {
        if (candidate->m_strFile != node->m_strFile)
            continue;
        if (candidate->m_strPath == node->m_strPath && candidate->m_strName == node->m_strName)
            return candidate;
        // An empty file name would match unrelated nodes, so it counts only together with equal
        // path and name.
        if (!sameFile && !node->m_strFile.empty())
            sameFile = candidate;
    }
    return sameFile;
}

} // namespace

void ReplaceList(DocumentState& doc, EditableTree& tree, TreeHistory& history,
                 DocumentState& version)
{
    std::vector<CTreeNode*> before;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        before.push_back(node);
    std::vector<CTreeNode*> after;
    for (CTreeNode* node = version.m_pHead; node; node = node->m_pNext)
        after.push_back(node);
    CTreeNode* const currentBefore = doc.m_pCurrent;
    CTreeNode* const current = SameNode(after, currentBefore);

    CTreeNode* const head = doc.TakeNodesOf(version);
    for (CTreeNode* node : before) {
        node->m_pPrev = node->m_pNext = nullptr;
        node->m_hItem = node->m_hParent = nullptr;
    }
    doc.m_pHead = head;
    tree.Rebuild(doc);
    // Set after Rebuild, which may choose a current node of its own.
    if (current)
        doc.m_pCurrent = current;
    doc.m_bTreeModified = true;
    history.CommitReplacement(doc, std::move(before), currentBefore);
}
