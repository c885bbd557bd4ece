// Which node of one version is which node of another. Nodes have no ids in the index,
// so a node is recognised by its note file name where that is unique in both versions;
// otherwise by its name under the parent it was matched with (the top level for a
// top-level node), by the subtree below it (a renamed node whose children were
// recognised is the parent they now have), and a hidden node by its position and name.
// Of nodes equal by those, the first in one version is the first in the other.
#pragma once

#include "merge/ListVersion.h"

#include <vector>

struct NodeMatch {
    // For each node of the base, the node of the other version; -1 for none (removed).
    std::vector<int> otherOfBase;
    // For each node of the other version, the node of the base; -1 for none (added).
    std::vector<int> baseOfOther;
};

NodeMatch MatchNodes(const ListVersion& base, const ListVersion& other);
