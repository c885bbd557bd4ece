// How far one version of the node list is from another, in the merge's terms of which
// node is which (NodeMatch.h): what replacing the list now with the version would add,
// remove and rename.
#pragma once

#include "index/DocumentState.h"

#include <cstddef>

struct ListDifference {
    std::size_t nodes = 0;   // in the version
    std::size_t added = 0;   // in the version, not in the list now
    std::size_t removed = 0; // in the list now, not in the version
    std::size_t renamed = 0; // in both, named otherwise in the version
};

ListDifference CompareLists(const DocumentState& version, const DocumentState& now);
