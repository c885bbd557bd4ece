// The tree pane's list replaced while the window stays as it is: a list loaded again from
// its file keeps what the user sees of it, and a merged list comes in as a change of the
// tree, which one undo takes back.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "index/IndexFile.h"
#include "index/PieceHash.h"
#include "tree/FullPathIndex.h"
#include "tree/ListReplace.h"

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
    const CTreeNode* before = doc.m_pCurrent;
    const std::string file = before ? before->m_strFile.str() : std::string();
    const std::string path = before ? FullPath(*before) : std::string();
    DocumentState merged;
    LoadIndex(merged, bytes);
    {
        QScopedValueRollback quiet(m_bQuietSelection, true);
        ReplaceList(doc, m_nodeTree, m_history, merged);
    }
    // The editor keeps showing the note while the node current now is the one it belongs
    // to. Otherwise an unedited note gives way to the current node's; an edited one stays
    // in the editor with no node, so that it is not written into another node's file,
    // and saving it tells that it has none.
    const CTreeNode* now = doc.m_pCurrent;
    const bool sameNote =
        before && now && now->m_strFile == file && (!file.empty() || FullPath(*now) == path);
    if (!sameNote && doc.m_bNoteModified)
        doc.m_pCurrent = nullptr;
    else if (!sameNote)
        doc.ShowCurrentNote();
    ShowNodeItem(doc.m_pCurrent);
}
