// Sorting a node's children: the tree shows them in the new order, and so does the
// index once stored and read again. Names and positions stay as they are; only the order
// of the children's subtrees in the list and of their items changes.
#pragma once

#include "index/DocumentState.h"
#include "tree/EditableTree.h"

#include <functional>
#include <vector>

// Whether a goes before b.
using NodeOrder = std::function<bool(const CTreeNode& a, const CTreeNode& b)>;

// The nodes the tree shows directly below parent (null: the top level), in their rows.
std::vector<CTreeNode*> ShownChildren(const EditableTree& tree, const CTreeNode* parent);

// The order of the names' bytes as they stand in the code page.
bool NameBytesBefore(const CTreeNode& a, const CTreeNode& b);

// Puts the children of parent (a shown node, or null for the top level) in the order
// before gives, children of equal rank in the order they had. Each child takes everything
// shown below it along; every other node of the list keeps its fields and its order.
// False, with nothing changed, when the order was already so, and for a parent with an
// earlier twin (the children it shows are that twin's, which no edit allows).
bool SortChildren(DocumentState& doc, EditableTree& tree, CTreeNode* parent,
                  const NodeOrder& before);
