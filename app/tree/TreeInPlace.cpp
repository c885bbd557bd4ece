// The tree pane's list replaced while the window stays as it is: a list loaded again from
// its file keeps what the user sees of it, and a merged list comes in as a change of the
// tree, which one undo takes back.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "index/IndexFile.h"
#include "tree/NodeEdit.h"
#include "tree/TreeBuilder.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <unordered_map>

namespace {

// The nodes of the tree by full path; the first in list order where several share one.
std::unordered_map<std::string, CTreeNode*> ShownNodesByFullPath(const DocumentState& doc)
{
    std::unordered_map<std::string, CTreeNode*> nodes;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        if (node->m_hItem)
            nodes.try_emplace(FullPath(*node), node);
    return nodes;
}

} // namespace

CLeftView::ViewState CLeftView::CaptureViewState() const
{
    ViewState state;
    if (!m_doc)
        return state;
    if (const CTreeNode* current = m_doc->m_pCurrent)
        state.current = FullPath(*current);
    for (const HTREEITEM item : m_tree->ItemsInDisplayOrder())
        if (isExpanded(m_tree->indexOf(item)))
            if (const CTreeNode* node = m_nodeTree.NodeOf(item))
                state.expanded.push_back(FullPath(*node));
    state.scroll = verticalScrollBar()->value();
    return state;
}

void CLeftView::RestoreViewState(const ViewState& state)
{
    if (!m_doc)
        return;
    CPlumaroDoc& doc = *m_doc;
    const std::unordered_map<std::string, CTreeNode*> nodes = ShownNodesByFullPath(doc);
    const auto found = [&nodes](const std::string& path) {
        const auto node = nodes.find(path);
        return node == nodes.end() ? nullptr : node->second;
    };
    for (const std::string& path : state.expanded)
        if (const CTreeNode* node = found(path))
            expand(m_tree->indexOf(node->m_hItem));
    // Gone, it leaves the one the list's load made current, as an open does.
    if (CTreeNode* current = state.current.empty() ? nullptr : found(state.current);
        current && current != doc.m_pCurrent) {
        doc.m_pCurrent = current;
        doc.ShowCurrentNote();
    }
    SelectCurrentNode();
    // The scroll bar knows its range once the items are laid out.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(state.scroll);
}

void CLeftView::ShowMergedIndex(std::string_view bytes)
{
    if (!m_doc)
        return;
    CPlumaroDoc& doc = *m_doc;
    DocumentState merged;
    LoadIndex(merged, bytes);
    const std::string currentPath = doc.m_pCurrent ? FullPath(*doc.m_pCurrent) : std::string();

    // Every node goes out and the merged ones come in, made in this list's arena, so
    // that the change records them all and the changes before it stay undoable.
    TreeChange change(doc, m_nodeTree);
    std::vector<CTreeNode*> old;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        old.push_back(node);
    std::vector<CTreeNode*> fresh;
    for (const CTreeNode* node = merged.m_pHead; node; node = node->m_pNext) {
        CTreeNode* copy = doc.NewNode();
        copy->m_strPath = node->m_strPath.str();
        copy->m_strName = node->m_strName.str();
        copy->m_strFile = node->m_strFile.str();
        fresh.push_back(copy);
    }
    for (CTreeNode* node : old)
        change.Add(node);
    for (CTreeNode* node : fresh)
        change.Add(node);
    {
        QScopedValueRollback quiet(m_bQuietSelection, true);
        TreeModel::BulkFill fill(*m_tree);
        for (CTreeNode* node : old) {
            UnlinkNode(doc, node);
            node->m_hItem = nullptr;
            node->m_hParent = nullptr;
        }
        CTreeNode* previous = nullptr;
        for (CTreeNode* node : fresh) {
            LinkAfterOrFirst(doc, previous, node);
            previous = node;
        }
        BuildTree(doc, *m_tree);
    }
    RememberNodesOfItems();
    const std::unordered_map<std::string, CTreeNode*> nodes = ShownNodesByFullPath(doc);
    const auto current = nodes.find(currentPath);
    doc.m_pCurrent = current == nodes.end() ? nullptr : current->second;
    m_history.Commit(std::move(change));
    doc.m_bTreeModified = true;
    // A current node the merge took away leaves its note; an edited text stays in the
    // editor, to be kept by the user.
    if (!doc.m_pCurrent && !doc.m_bNoteModified)
        doc.ShowCurrentNote();
    ShowNodeItem(doc.m_pCurrent);
}
