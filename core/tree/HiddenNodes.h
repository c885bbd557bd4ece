// The nodes of the index that the tree does not show (their parent was deleted, or the
// index names a parent that is not there): grouped by the position they wait for,
// brought back under a node of the tree, or taken out of the index.
#pragma once

#include "index/DocumentState.h"
#include "tree/EditableTree.h"
#include "tree/TreeMove.h"

#include <cstddef>
#include <string>
#include <vector>

struct HiddenGroup {
    // The position the group's first nodes wait for.
    std::string position;
    // In list order: the nodes waiting for position, and the hidden nodes the tree
    // builder would place below them.
    std::vector<CTreeNode*> nodes;
    // For each node, the index in nodes of the node it would be placed under; -1 for
    // those waiting for position.
    std::vector<int> parents;
};

// Nodes without an item.
std::size_t CountHiddenNodes(const DocumentState& doc);

// Every node without an item, in one group each; groups in the list order of their
// first node.
std::vector<HiddenGroup> FindHiddenGroups(const DocumentState& doc);

// Makes the group's waiting nodes the last children of parent, a shown node, with the
// nodes below them: their positions carry parent's full path, the list holds them where
// a stored index shows them there, and they get items. Refused, with nothing changed,
// for the reasons of a move.
PlaceRefusal AttachHiddenGroup(DocumentState& doc, EditableTree& tree, const HiddenGroup& group,
                               CTreeNode* parent);

// Takes the group's nodes out of the list; they stay whole in the list's arena, for an
// undo to link them in again. When the current node is one of them, there is none
// afterwards.
void RemoveHiddenGroup(DocumentState& doc, const HiddenGroup& group);
