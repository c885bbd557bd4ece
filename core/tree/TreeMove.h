// Moving a node with everything shown below it to another place in the tree: the
// places the commands and a drop name, and the move itself, in the list (so that a
// stored index reads back as the tree shows it) and in the tree.
#pragma once

#include "index/DocumentState.h"
#include "tree/EditableTree.h"
#include "tree/PlaceRule.h"

#include <optional>
#include <string>
#include <vector>

// A place in the tree: row among parent's children (parent null: the top level), row
// counted without the node being moved.
struct TreePlace {
    CTreeNode* parent = nullptr;
    int row = 0;

    bool operator==(const TreePlace&) const = default;
};

// Where the key commands move a shown node; none where they cannot apply.
std::optional<TreePlace> PlaceAbove(const EditableTree& tree, const CTreeNode& node);
std::optional<TreePlace> PlaceBelow(const EditableTree& tree, const CTreeNode& node);
// The last child of the node's previous sibling.
std::optional<TreePlace> PlaceInPrevious(const EditableTree& tree, const CTreeNode& node);
// The next sibling of the node's parent.
std::optional<TreePlace> PlaceAfterParent(const EditableTree& tree, const CTreeNode& node);
// Dropped on target (row -1: as its last child; target null: the top level) or between
// target's children before row, row counted as the tree stands. None for a drop into the
// node's own subtree, and for a drop that leaves it where it is.
std::optional<TreePlace> PlaceOfDrop(const EditableTree& tree, const CTreeNode& node,
                                     CTreeNode* target, int row);

// Takes the nodes out of the list and links them again one after another, in their
// order, directly after anchor (null: first in the list), or directly before next.
// Neither anchor nor next is one of them.
void RelinkAfter(DocumentState& doc, const std::vector<CTreeNode*>& nodes, CTreeNode* anchor);
void RelinkBefore(DocumentState& doc, const std::vector<CTreeNode*>& nodes, CTreeNode* next);

// Moves the shown node with its shown subtree to place: their positions carry the new
// path, the list holds them where a stored index shows them at that place, and the
// tree's item moves with its subtree. Orphans and every other node keep their fields
// and their order. Refused, with nothing changed, for the reasons of a PlaceRefusal; a place where
// the node already is changes nothing. The node and place's parent are shown nodes.
PlaceRefusal MoveNode(DocumentState& doc, EditableTree& tree, CTreeNode* node,
                      const TreePlace& place);
