// A merge's result taken into the tree as one change, for the commands that merge.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "tree/ListInPlace.h"

#include <QScopedValueRollback>
#include <string>
#include <unordered_set>

namespace {

bool HasNodeLike(const DocumentState& list, const CTreeNode& node)
{
    for (const CTreeNode* other = list.m_pHead; other; other = other->m_pNext)
        if (other->m_strPath == node.m_strPath && other->m_strName == node.m_strName &&
            other->m_strFile == node.m_strFile)
            return true;
    return false;
}

} // namespace

bool CLeftView::TakeMergedList(const DocumentState& merged)
{
    CPlumaroDoc& doc = *m_doc;
    const CTreeNode* current = doc.m_pCurrent;
    const bool currentStays = current && HasNodeLike(merged, *current);
    if (!currentStays && !OfferToSaveEditedNote())
        return false;
    // The items are made anew: those open before are opened again, by full path.
    std::unordered_set<std::string> expanded;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        if (node->m_hItem && isExpanded(m_tree->indexOf(node->m_hItem)))
            expanded.insert(FullPath(*node));
    TreeChange change(doc, m_nodeTree);
    {
        // The items go and come back: the selection they move is none of the user's.
        QScopedValueRollback quiet(m_bQuietSelection, true);
        TakeListInPlace(doc, m_nodeTree, merged, change);
    }
    m_history.Commit(std::move(change));
    for (const CTreeNode* node = doc.m_pHead; node && !expanded.empty(); node = node->m_pNext)
        if (node->m_hItem && expanded.contains(FullPath(*node)))
            setExpanded(m_tree->indexOf(node->m_hItem), true);
    if (doc.m_pCurrent != current)
        doc.ShowCurrentNote();
    ShowNodeItem(doc.m_pCurrent);
    return true;
}
