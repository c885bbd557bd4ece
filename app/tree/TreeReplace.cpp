// The tree's side of a replace across the notebook: every name replaced as one change
// of the tree, which one undo takes back together with the notes the replace wrote.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "tree/NodeEdit.h"
#include "tree/PlaceRule.h"
#include "tree/RenameBatch.h"

#include <QScopedValueRollback>

CTreeNode* CLeftView::NodeOfItem(HTREEITEM item) const
{
    return item && m_tree->indexOf(item).isValid() ? m_nodeTree.NodeOf(item) : nullptr;
}

std::vector<CTreeNode*> CLeftView::RenameAsOneChange(const std::vector<NodeRename>& renames,
                                                     bool& renamed)
{
    std::vector<CTreeNode*> refused;
    renamed = false;
    if (!m_doc || renames.empty())
        return refused;
    CPlumaroDoc& doc = *m_doc;
    TreeChange change(doc, m_nodeTree);
    for (const NodeRename& rename : renames)
        change.AddShownSubtree(rename.node);
    {
        QScopedValueRollback quiet(m_bQuietSelection, true);
        // Each rename is surveyed with the ones before it made, as one after the other
        // in the dialog would be: in a plain list all at once, else one by one.
        const std::optional<std::vector<bool>> allowed =
            SurveyRenamesAtOnce(doc, m_nodeTree, renames);
        if (allowed)
            RenameAtOnce(doc, m_nodeTree, renames, *allowed);
        for (std::size_t i = 0; i < renames.size(); ++i) {
            const NodeRename& rename = renames[i];
            if (allowed
                    ? !(*allowed)[i]
                    : !FitsIndex(rename.name) || SurveyRename(doc, m_nodeTree, rename.node,
                                                              rename.name) != PlaceRefusal::None) {
                refused.push_back(rename.node);
                continue;
            }
            if (!allowed)
                RenameNode(rename.node, rename.name);
            if (rename.node->m_hItem)
                m_tree->SetItemText(rename.node->m_hItem, rename.node->m_strName);
            renamed = true;
        }
    }
    if (renamed) {
        m_history.Commit(std::move(change));
        // Marked at once: the window takes events while the notes are written, and a
        // tree without unsaved changes would be loaded again in place when another
        // program writes the index.
        doc.m_bTreeModified = true;
    }
    return refused;
}

void CLeftView::FollowRenamedLinks(std::vector<FullPathChange> moved, QWidget* owner)
{
    if (moved.empty())
        return;
    if (auto alongside = m_linkFollower.Follow(FullPathMap(std::move(moved)), owner))
        m_history.AlongWithLast(std::move(alongside));
}

void CLeftView::AlongWithReplace(std::function<void(bool undo)> alongside, bool renamed)
{
    if (!m_doc || !alongside)
        return;
    if (renamed)
        m_history.AlongWithLast(std::move(alongside));
    else
        m_history.CommitAlongside(*m_doc, std::move(alongside));
}
