// Putting a kept version of the index in place of the tree, as one change to undo.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "index/IndexFile.h"
#include "merge/ListComparison.h"
#include "tree/ListReplace.h"

#include <QScopedValueRollback>
#include <string>
#include <unordered_set>
#include <vector>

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
    // The nodes the version names otherwise: the links to them are offered to follow.
    const std::vector<FullPathChange> renamed = ChangedFullPaths(version, doc);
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
    FollowRestoredLinks(renamed);
    return true;
}

void CLeftView::FollowRestoredLinks(const std::vector<FullPathChange>& renamed)
{
    // Each rewrite is undone with the restore, the last one first.
    std::vector<std::function<void(bool undo)>> alongside;
    for (const FullPathChange& change : renamed) {
        if (auto rewrite = m_linkFollower.Follow(change.before, change.after, this))
            alongside.push_back(std::move(rewrite));
    }
    if (alongside.empty())
        return;
    m_history.AlongWithLast([alongside = std::move(alongside)](bool undo) {
        if (undo) {
            for (auto rewrite = alongside.rbegin(); rewrite != alongside.rend(); ++rewrite)
                (*rewrite)(true);
        } else {
            for (const auto& rewrite : alongside)
                rewrite(false);
        }
    });
}
