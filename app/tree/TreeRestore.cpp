// Putting a kept version of the index in place of the tree, as one change to undo.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "index/IndexFile.h"
#include "merge/ListComparison.h"
#include "tree/ListReplace.h"

#include <QScopedValueRollback>
#include <string>
#include <unordered_set>

bool CLeftView::ReplaceTree(std::string_view indexBytes)
{
    if (!m_doc)
        return false;
    CPlumaroDoc& doc = *m_doc;
    // Every node becomes another one: the note shown goes, after the offer to save it.
    if (!OfferToSaveEditedNote())
        return false;
    DocumentState version;
    LoadIndex(version, indexBytes);
    // Where the version puts the nodes: every link to one it names otherwise is offered
    // to follow, in one question and one pass over the notes.
    const FullPathMap moved(ChangedFullPaths(version, doc));
    // The items are made anew: those open before are opened again, by full path.
    std::unordered_set<std::string> expanded;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        if (node->m_hItem && isExpanded(m_tree->indexOf(node->m_hItem)))
            expanded.insert(FullPath(*node));
    {
        // The rebuild drops the selection: the note is settled, and shown below.
        QScopedValueRollback quiet(m_bQuietSelection, true);
        ReplaceList(doc, m_nodeTree, m_history, version);
    }
    for (const CTreeNode* node = doc.m_pHead; node && !expanded.empty(); node = node->m_pNext)
        if (node->m_hItem && expanded.contains(FullPath(*node)))
            setExpanded(m_tree->indexOf(node->m_hItem), true);
    ShowNodeItem(doc.m_pCurrent);
    doc.ShowCurrentNote();
    if (auto rewrite = m_linkFollower.Follow(moved, this))
        m_history.AlongWithLast(std::move(rewrite));
    return true;
}
