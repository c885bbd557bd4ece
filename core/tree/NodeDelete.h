// The node list's side of deleting a node: taking it out, orphaning what lay below
// it, choosing the next current node.
#pragma once

#include "index/DocumentState.h"

#include <functional>

// Deletes node, which has a tree item and is not the list's first node (the delete
// command refuses the others before asking). In order: the node's list successor
// is taken, the node is unlinked, removeItem is called with the node's item (the
// tree control drops it with its subtree, and its selection report may change the
// current node meanwhile), every node below the node becomes an orphan, the
// successor becomes current and the tree is marked changed. The node, out of the list,
// stays whole in the list's arena, for an undo to link it in again.
void DeleteNode(DocumentState& doc, CTreeNode* node,
                const std::function<void(HTREEITEM)>& removeItem);

// Every node whose parent item is item, and repeatedly every node whose parent item
// belongs to such a node, loses its item and its parent item. Works whatever the
// list order; item null does nothing.
void OrphanNodesBelow(DocumentState& doc, HTREEITEM item);
