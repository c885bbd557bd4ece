// Making the list another one (a merge's result) as one change of the tree that undo
// takes back: the list's own nodes stay where the other list has a node of the same
// position, name and file, and the tree is shown anew.
#pragma once

#include "index/DocumentState.h"
#include "tree/EditableTree.h"
#include "tree/TreeHistory.h"

// Replaces doc's list by other's nodes in other's order, with the tree's items made as
// the tree builder would; doc's nodes that other has none like leave the list (they stay
// in its arena for the undo). change is told of every node before it is touched. The
// current node stays when it is still in the list, else the first shown node is
// current. Marks the tree changed.
void TakeListInPlace(DocumentState& doc, EditableTree& tree, const DocumentState& other,
                     TreeChange& change);
