// How far one version of the node list is from another, in the merge's terms of which
// node is which (NodeMatch.h): what replacing the list now with the version would add,
// remove and rename.
#pragma once

#include "index/DocumentState.h"
#include "links/LinkRewrite.h"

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

// Where the version puts the shown nodes that are in both lists (before: in the list
// now; after: in the version), in list order, for a FullPathMap: a node that keeps its
// name under the node its parent becomes is left out, as its parent's change takes it
// along; one that goes under another parent is in, even when its full path stays.
std::vector<FullPathChange> ChangedFullPaths(const DocumentState& version,
                                             const DocumentState& now);
