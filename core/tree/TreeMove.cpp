// A move keeps the tree's meaning in the index: the moved nodes go to one run of the list
// where the tree builder places them as shown, and a move whose new paths another node
// could claim on the next open is refused instead.
#include "tree/TreeMove.h"

#include "tree/NodeEdit.h"

#include <algorithm>

namespace {

// An item counts as within itself, and a null item, the top level, is within nothing.
bool IsWithin(const EditableTree& tree, HTREEITEM item, HTREEITEM ancestor)
{
    for (; item; item = tree.ParentItem(item))
        if (item == ancestor)
            return true;
    return false;
}

// Each node linked becomes the anchor of the next, so the run keeps the order of nodes. The nodes
// must be out of the list already.
void LinkChain(DocumentState& doc, const std::vector<CTreeNode*>& nodes, CTreeNode* anchor)
{
    for (CTreeNode* node : nodes) {
        LinkAfterOrFirst(doc, anchor, node);
        anchor = node;
    }
}

} // namespace

std::optional<TreePlace> PlaceAbove(const EditableTree& tree, const CTreeNode& node)
{
    if (!node.m_hItem)
        return std::nullopt;
    const int row = tree.RowOf(node.m_hItem);
    if (row == 0)
        return std::nullopt;
    // A TreePlace counts rows as if the node were already out of its siblings, which is how
    // MoveNode reads it.
    return TreePlace{ShownParent(tree, node), row - 1};
}

std::optional<TreePlace> PlaceBelow(const EditableTree& tree, const CTreeNode& node)
{
    if (!node.m_hItem)
        return std::nullopt;
    const int row = tree.RowOf(node.m_hItem);
    if (row + 1 >= tree.ChildCount(tree.ParentItem(node.m_hItem)))
        return std::nullopt;
    // With the node at row 1 of three siblings this gives row 2, the end of the two that remain.
    return TreePlace{ShownParent(tree, node), row + 1};
}

std::optional<TreePlace> PlaceInPrevious(const EditableTree& tree, const CTreeNode& node)
{
    if (!node.m_hItem)
        return std::nullopt;
    const int row = tree.RowOf(node.m_hItem);
    if (row == 0)
        return std::nullopt;
    const HTREEITEM previous = tree.ChildAt(tree.ParentItem(node.m_hItem), row - 1);
    // The child count is the row past the last child; the node is not among these children, so
    // nothing is taken off.
    return TreePlace{tree.NodeOf(previous), tree.ChildCount(previous)};
}

std::optional<TreePlace> PlaceAfterParent(const EditableTree& tree, const CTreeNode& node)
{
    const HTREEITEM parentItem = node.m_hItem ? tree.ParentItem(node.m_hItem) : nullptr;
    if (!parentItem)
        return std::nullopt;
    const CTreeNode* parent = tree.NodeOf(parentItem);
    return TreePlace{ShownParent(tree, *parent), tree.RowOf(parentItem) + 1};
}

// The row is counted with the node still in the tree, a negative one meaning the end, and is
// turned into a TreePlace row. A null target is the top level.
std::optional<TreePlace> PlaceOfDrop(const EditableTree& tree, const CTreeNode& node,
                                     CTreeNode* target, int row)
{
    const HTREEITEM targetItem = target ? target->m_hItem : nullptr;
    // A target without an item is turned down, as its null handle would pass for the top level.
    if (!node.m_hItem || (target && !targetItem) || IsWithin(tree, targetItem, node.m_hItem))
        return std::nullopt;
    const bool sameParent = tree.ParentItem(node.m_hItem) == targetItem;
    const int from = tree.RowOf(node.m_hItem);
    const int count = tree.ChildCount(targetItem) - (sameParent ? 1 : 0);
    int to = row < 0 ? count : row;
    // A row below the node's own counts one less once the node is out.
    if (sameParent && row > from)
        --to;
    to = std::clamp(to, 0, count);
    // For B in A B C D, rows 1 and 2 both come to its own row 1. Row 3 comes to 2, which gives A C
    // B D.
    if (sameParent && to == from)
        return std::nullopt;
    return TreePlace{target, to};
}

// The anchor must not be one of the nodes, since they are all unlinked before the run is linked
// behind it.
void RelinkAfter(DocumentState& doc, const std::vector<CTreeNode*>& nodes, CTreeNode* anchor)
{
    for (CTreeNode* node : nodes)
        UnlinkNode(doc, node);
    LinkChain(doc, nodes, anchor);
}

void RelinkBefore(DocumentState& doc, const std::vector<CTreeNode*>& nodes, CTreeNode* next)
{
    for (CTreeNode* node : nodes)
        UnlinkNode(doc, node);
    // Read only now that the nodes are out: before that, the predecessor of next could have been
    // one of them.
    LinkChain(doc, nodes, next->m_pPrev);
}

// Every refusal comes before the first change, so a refused move leaves the list, the paths and
// the tree as they were. The node must have an item.
PlaceRefusal MoveNode(DocumentState& doc, EditableTree& tree, CTreeNode* node,
                      const TreePlace& place)
{
    const HTREEITEM parentItem = place.parent ? place.parent->m_hItem : nullptr;
    if (IsWithin(tree, parentItem, node->m_hItem))
        return PlaceRefusal::IntoOwnSubtree;
    const HTREEITEM oldParentItem = tree.ParentItem(node->m_hItem);
    const int oldRow = tree.RowOf(node->m_hItem);
    if (oldParentItem == parentItem && oldRow == place.row)
        return PlaceRefusal::None;

    const std::vector<CTreeNode*> moving = ShownSubtree(tree, node);
    const std::string oldFullPath = FullPath(*node);
    const std::string newPosition = place.parent ? FullPath(*place.parent) : std::string();
    // At the top level the position is empty, so a node named b gets the full path /b.
    const std::string newFullPath = newPosition + '/' + node->m_strName;
    const PlaceSurvey survey =
        SurveyPlace(doc, NodeSet(moving.begin(), moving.end()),
                    CarriedFullPaths(moving, oldFullPath, newFullPath), newFullPath, place.parent);
    if (survey.refusal != PlaceRefusal::None)
        return survey.refusal;

    // The sibling the node goes before, counted as the tree stands with the node in it.
    int beforeRow = place.row;
    // Moving B in A B C D to row 2 must put it before D, at row 3 while B is still counted.
    // Unshifted, the row would name C and the order would not change.
    if (oldParentItem == parentItem && beforeRow >= oldRow)
        ++beforeRow;
    if (beforeRow < tree.ChildCount(parentItem))
        RelinkBefore(doc, moving, tree.NodeOf(tree.ChildAt(parentItem, beforeRow)));
    else
        RelinkAfter(doc, moving, survey.anchor ? survey.anchor : place.parent);

    node->m_strPath = newPosition;
    // A move among the same siblings keeps the full path, so the positions below stand. The loop
    // starts at 1 because the node itself leads the run and has its position set above.
    if (newFullPath != oldFullPath) {
        for (std::size_t i = 1; i < moving.size(); ++i)
            ReplacePositionPrefix(*moving[i], oldFullPath, newFullPath);
    }
    // The tree moves last, as the sibling lookup above needs its rows from before the move.
    tree.MoveItem(node->m_hItem, parentItem, place.row);
    node->m_hParent = parentItem;
    doc.m_bTreeModified = true;
    return PlaceRefusal::None;
}
