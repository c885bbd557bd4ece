// How far one version of the node list is from another, in the merge's terms of which
// node is which (NodeMatch.h): what replacing the list now with the version would add,
// remove and rename.
#pragma once

#include "index/DocumentState.h"

#include <cstddef>
#include <string>
#include <vector>

struct ListDifference {
    std::size_t nodes = 0;   // in the version
    std::size_t added = 0;   // in the version, not in the list now
    std::size_t removed = 0; // in the list now, not in the version
    std::size_t renamed = 0; // in both, named otherwise in the version
};

ListDifference CompareLists(const DocumentState& version, const DocumentState& now);

// A node that is in both lists under another full path.
struct FullPathChange {
    std::string before; // in the list now
    std::string after;  // in the version

    bool operator==(const FullPathChange&) const = default;
};

// The shown nodes whose full path the version changes, in an order their links can be
// rewritten in one after another: below before above. A node that keeps its name under
// a parent that changed is left out (the parent's change names it too), and so is one
// whose links would take in those an earlier change just wrote (as when two nodes
// swapped names): its links are better left as they are than made to name another node.
std::vector<FullPathChange> ChangedFullPaths(const DocumentState& version,
                                             const DocumentState& now);
