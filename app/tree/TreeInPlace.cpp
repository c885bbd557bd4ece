// The tree pane's list replaced while the window stays as it is: a list loaded again from
// its file keeps what the user sees of it, and a merged list comes in as a change of the
// tree, which one undo takes back.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "index/IndexFile.h"
#include "index/PieceHash.h"
#include "tree/FullPathIndex.h"
#include "tree/NodeEdit.h"
#include "tree/TreeBuilder.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <span>
#include <unordered_map>

namespace {

std::uint64_t FullPathHash(const CTreeNode& node)
{
    PieceHash hash;
    hash.Add(node.m_strPath);
    hash.Add('/');
    hash.Add(node.m_strName);
    return hash.Value();
}

// The node of the tree with each of the full paths (null where none has it): the first in
// list order where several share one. Only the paths asked for are kept, and no node's
// full path is composed, so that a large list costs one walk.
std::vector<CTreeNode*> ShownNodesWithFullPaths(const DocumentState& doc,
                                                std::span<const std::string> paths)
{
    std::unordered_multimap<std::uint64_t, std::size_t> wanted;
    for (std::size_t at = 0; at < paths.size(); ++at) {
        PieceHash hash;
        hash.Add(paths[at]);
        wanted.emplace(hash.Value(), at);
    }
    std::vector<CTreeNode*> found(paths.size(), nullptr);
    if (wanted.empty())
        return found;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        if (!node->m_hItem)
            continue;
        const auto [first, last] = wanted.equal_range(FullPathHash(*node));
        for (auto match = first; match != last; ++match)
            if (!found[match->second] && HasFullPath(*node, paths[match->second]))
                found[match->second] = node;
    }
    return found;
}

} // namespace

CLeftView::ViewState CLeftView::CaptureViewState() const
{
    ViewState state;
    if (!m_doc)
        return state;
    if (const CTreeNode* current = m_doc->m_pCurrent)
        state.current = FullPath(*current);
    for (const HTREEITEM item : m_expandedItems)
        if (const QModelIndex index = m_tree->indexOf(item); index.isValid() && isExpanded(index))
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
    std::vector<std::string> paths = state.expanded;
    paths.push_back(state.current);
    const std::vector<CTreeNode*> found = ShownNodesWithFullPaths(doc, paths);
    // Expanded before the items are laid out, each costs no new layout of those below.
    scheduleDelayedItemsLayout();
    for (std::size_t at = 0; at + 1 < found.size(); ++at)
        if (const CTreeNode* node = found[at])
            expand(m_tree->indexOf(node->m_hItem));
    // Gone, it leaves the one the list's load made current, as an open does.
    if (CTreeNode* current = state.current.empty() ? nullptr : found.back();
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
    doc.m_pCurrent = ShownNodesWithFullPaths(doc, {&currentPath, 1}).front();
    m_history.Commit(std::move(change));
    doc.m_bTreeModified = true;
    // A current node the merge took away leaves its note; an edited text stays in the
    // editor, to be kept by the user.
    if (!doc.m_pCurrent && !doc.m_bNoteModified)
        doc.ShowCurrentNote();
    ShowNodeItem(doc.m_pCurrent);
}
