// The three-way merge of node lists, for a save that finds the index changed on disk:
// the version last loaded or saved (the base), the one on disk now (theirs) and the
// window's own (ours). It works on nodes, never on note files, and writes nothing.
//
// The rules, as built:
// - a node either side added is in the result, under its parent (both added the same
//   node, equal in parent, name and note file: it is there once);
// - a node removed on one side and left as it was on the other is removed; one removed
//   on one side and changed on the other is kept as changed (a conflict);
// - a rename, a move or a new note file on one side and changes elsewhere on the other
//   all apply; nodes added under a renamed or moved node follow it;
// - two different changes to the same node keep both: ours as the node, theirs as its
//   next sibling, named "name (mark)" (the next free "name (mark 2)", ... when taken);
// - the result reopens as built: a node the merge placed whose full path another node
//   has (or one a hidden node waits for) gets the mark too, as a conflict;
// - hidden nodes (orphans) and repeated full paths that neither side touched stay as
//   they were.
#pragma once

#include "index/DocumentState.h"

#include <string>
#include <string_view>
#include <vector>

// What one side did to a node, as flags.
enum MergeChange : unsigned {
    kMergeUnchanged = 0,
    kMergeRenamed = 1,
    kMergeMoved = 2,
    kMergeNoteFileChanged = 4,
    kMergeRemoved = 8,
    kMergeAdded = 16,
};

struct MergeConflict {
    // The node's full path in the result (ours where both are kept).
    std::string fullPath;
    // The full path the other side's version has in the result; empty when there is no
    // second node (a removal against a change, or a name clash of one node).
    std::string theirsFullPath;
    unsigned ours = kMergeUnchanged;
    unsigned theirs = kMergeUnchanged;
};

// Replaces merged's list with the merge of the three lists (merged is none of them).
// mark is the text that tells a conflict's two nodes apart, in the index's own bytes.
std::vector<MergeConflict> MergeLists(const DocumentState& base, const DocumentState& theirs,
                                      const DocumentState& ours, std::string_view mark,
                                      DocumentState& merged);

struct MergeResult {
    std::string index; // the stored form of the merged list
    std::vector<MergeConflict> conflicts;
};

// The same on the base's and theirs' index bytes, as read from disk.
MergeResult MergeIndexes(std::string_view base, std::string_view theirs, const DocumentState& ours,
                         std::string_view mark);
