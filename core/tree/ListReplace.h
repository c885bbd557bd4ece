// Putting another version of the node list in place of the whole list, as one change of
// the tree that undo takes back: the version's nodes join the list's keeping, the nodes
// there now leave the list (kept for the undo), and the tree is built anew.
#pragma once

#include "index/DocumentState.h"
#include "tree/EditableTree.h"
#include "tree/TreeHistory.h"

// Links version's nodes in place of doc's (version is left without nodes) and marks the
// tree changed. The node of the current one's place, name and note file becomes
// current, else the first of its note file, else the one the tree builder leaves.
void ReplaceList(DocumentState& doc, EditableTree& tree, TreeHistory& history,
                 DocumentState& version);
