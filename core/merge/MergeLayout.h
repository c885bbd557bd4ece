// The merged tree written out as a node list that reopens as it was built: shown nodes
// in the tree's order, each after its parent with its parent's full path as position;
// a node the merge placed whose full path is taken gets the conflict mark; hidden nodes
// keep their positions, before the shown ones where one of those has the full path a
// hidden node waits for, else after them.
#pragma once

#include "index/DocumentState.h"
#include "merge/IndexMerge.h"
#include "merge/ListVersion.h"

#include <string>
#include <string_view>
#include <vector>

struct MergedNode {
    std::string_view name;
    std::string_view file;
    // The merged node it is under; ListVersion::kTop, or kHidden for a hidden node
    // waiting for position.
    int parent = ListVersion::kTop;
    std::string_view position;
    int base = -1;
    int ours = -1;
    int theirs = -1;
    bool kept = false;
    // What each side did to the node (MergeChange flags), and whether that conflicts.
    unsigned oursDid = kMergeUnchanged;
    unsigned theirsDid = kMergeUnchanged;
    bool conflicted = false;
    // Theirs' version of a node both sides changed, kept beside ours.
    bool theirsCopy = false;
    int copy = -1; // the merged node of theirs' copy of this one
};

struct MergeVersions {
    // The merged nodes are numbered as the base's nodes first.
    const ListVersion& base;
    const ListVersion& ours;
    const ListVersion& theirs;
    // The merged node of each node of ours and of theirs.
    const std::vector<int>& mergedOfOurs;
    const std::vector<int>& mergedOfTheirs;
};

// Writes the kept nodes into merged's list and lists the conflicts in its order: those
// the nodes have, and a node whose name took the mark for a clash.
std::vector<MergeConflict> LayOutMerge(std::vector<MergedNode>& nodes,
                                       const MergeVersions& versions, std::string_view mark,
                                       DocumentState& merged);
