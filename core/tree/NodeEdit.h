// The node list's side of creating and renaming a node: where a new child is linked so
// that a stored index shows it where the tree does, and what a rename carries below.
#pragma once

#include "index/DocumentState.h"

#include <string>
#include <string_view>

// True when position is fullPath or names a place below it ("/A" holds "/A" and
// "/A/B", not "/AB").
bool IsAtOrBelow(std::string_view position, std::string_view fullPath);

// The node a new child of parent is linked after: the last node from parent to the end
// of the list whose position is at or below parent's full path (parent itself when
// there is none). Every node that a stored index places by parent's full path then comes
// before the child, so the child is read back as the parent's last child, and no node
// after it can take it for its parent: the rest of the tree reads back unchanged.
CTreeNode* NewChildAnchor(CTreeNode* parent);

// Links node into the list directly after anchor.
void LinkAfter(CTreeNode* anchor, CTreeNode* node);
// Links node after anchor, or first in the list when anchor is null.
void LinkAfterOrFirst(DocumentState& doc, CTreeNode* anchor, CTreeNode* node);
// Takes node out of the list; its own links become null.
void UnlinkNode(DocumentState& doc, CTreeNode* node);

// Puts newFullPath in place of oldFullPath at the front of node's position when the
// position is at or below oldFullPath. True when it did.
bool ReplacePositionPrefix(CTreeNode& node, std::string_view oldFullPath,
                           std::string_view newFullPath);

// The first node in list order that holds item; null when none does or item is null.
CTreeNode* NodeHoldingItem(const DocumentState& doc, HTREEITEM item);

// Gives node its new name, and puts its new full path in place of the old one at the
// front of the position of every node the tree shows below it: the nodes whose parent
// item is node's item or, repeatedly, the item of such a node. A node elsewhere that only
// shares the old full path (a duplicate's child, an orphan) keeps its position; an orphan
// (no item) has nothing shown below it. Returns the number of positions changed.
int RenameNode(CTreeNode* node, std::string name);
