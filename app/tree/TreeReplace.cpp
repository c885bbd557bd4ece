// The tree's side of a replace across the notebook: every name replaced as one change
// of the tree, which one undo takes back together with the notes the replace wrote.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "tree/NodeEdit.h"
#include "tree/PlaceRule.h"

#include <QScopedValueRollback>

namespace {

// A name the index keeps as one field of one line.
bool FitsIndex(std::string_view name)
{
    return !name.empty() && name.find_first_of("\t\r\n") == std::string_view::npos;
}

} // namespace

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
        // in the dialog would be.
        for (const NodeRename& rename : renames) {
            if (!FitsIndex(rename.name) ||
                SurveyRename(doc, m_nodeTree, rename.node, rename.name) != PlaceRefusal::None) {
                refused.push_back(rename.node);
                continue;
            }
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

void CLeftView::AlongWithReplace(std::function<void(bool undo)> alongside, bool renamed)
{
    if (!m_doc || !alongside)
        return;
    if (renamed)
        m_history.AlongWithLast(std::move(alongside));
    else
        m_history.CommitAlongside(*m_doc, std::move(alongside));
}
