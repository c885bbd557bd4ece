// The nodes in the order the tree pane shows them, each with its depth, then the nodes
// the pane cannot place: what the listings and exports of a notebook walk.
#pragma once

#include "index/DocumentState.h"

#include <cstddef>
#include <vector>

struct ListedNode {
    const CTreeNode* node = nullptr;
    std::size_t line = 0; // the node's place in the list, from 1: its line in the index
    int depth = 0;        // 0 at the top level and for orphans
};

struct TreeListing {
    std::vector<ListedNode> shown;   // depth first, each node's children in list order
    std::vector<ListedNode> orphans; // in list order
};

// Builds the tree as the pane does (so items and the current node are set), then lists
// it. Works without recursion, so a deep tree cannot exhaust the stack.
TreeListing ListTree(DocumentState& doc);
