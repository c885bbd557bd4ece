// Filling the tree pane's control from the node list, and finding a node's parent item.
#pragma once

#include "index/DocumentState.h"
#include "tree/TreeControl.h"

// Empties the control and gives every node whose parent is found an item under its
// parent's item, in list order. A node whose position names no node before it (or
// names one that has no item) is an orphan: it gets no item. The first node placed,
// and each node placed right after an orphan, becomes current in turn; the last of
// them stays current. Returns the number of nodes after the last orphan.
int BuildTree(DocumentState& doc, TreeControl& control);

// The item of the first node before node, in list order, whose full path is node's
// position; null when there is none, or when that first node has no item.
HTREEITEM FindParentItem(const DocumentState& doc, const CTreeNode* node);

// The same over the whole list, node itself included; node need not be in the list.
HTREEITEM FindParentItemAll(const DocumentState& doc, const CTreeNode* node);
