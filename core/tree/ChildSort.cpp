// The sorted children go, subtree after subtree, where a move makes a node the parent's
// last child: after every other node placed by the parent's full path. Those others are
// nodes out of the tree, which stay out of it, and no node's parent changes (no full path
// changes, and each child's subtree keeps its own order), so the index reads back as the
// tree shows it.
#include "tree/ChildSort.h"

#include "tree/NodeEdit.h"
#include "tree/PlaceRule.h"
#include "tree/TreeMove.h"

#include <algorithm>
#include <string>

std::vector<CTreeNode*> ShownChildren(const EditableTree& tree, const CTreeNode* parent)
{
    const HTREEITEM parentItem = parent ? parent->m_hItem : nullptr;
    std::vector<CTreeNode*> children;
    const int count = parent && !parentItem ? 0 : tree.ChildCount(parentItem);
    children.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        children.push_back(tree.NodeOf(tree.ChildAt(parentItem, row)));
    return children;
}

bool NameBytesBefore(const CTreeNode& a, const CTreeNode& b)
{
    // char_traits<char> compares as unsigned bytes, as the code page orders them.
    return std::string_view(a.m_strName) < std::string_view(b.m_strName);
}

bool SortChildren(DocumentState& doc, EditableTree& tree, CTreeNode* parent,
                  const NodeOrder& before)
{
    const std::vector<CTreeNode*> children = ShownChildren(tree, parent);
    std::vector<CTreeNode*> sorted = children;
    std::ranges::stable_sort(
        sorted, [&before](const CTreeNode* a, const CTreeNode* b) { return before(*a, *b); });
    if (sorted == children)
        return false;

    std::vector<CTreeNode*> moving;
    for (CTreeNode* child : sorted) {
        const std::vector<CTreeNode*> subtree = ShownSubtree(tree, child);
        moving.insert(moving.end(), subtree.begin(), subtree.end());
    }
    const std::string parentPath = parent ? FullPath(*parent) : std::string();
    const PlaceSurvey survey =
        SurveyPlace(doc, NodeSet(moving.begin(), moving.end()), {}, parentPath, parent);
    if (survey.refusal != PlaceRefusal::None)
        return false;
    RelinkAfter(doc, moving, survey.anchor ? survey.anchor : parent);

    // The items in one reorder: a move per child would shift the rows after it each time.
    std::vector<HTREEITEM> items;
    items.reserve(sorted.size());
    for (const CTreeNode* child : sorted)
        items.push_back(child->m_hItem);
    tree.ReorderChildren(parent ? parent->m_hItem : nullptr, items);
    doc.m_bTreeModified = true;
    return true;
}
