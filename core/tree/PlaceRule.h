// The rule every change to the names and places of nodes keeps: the index, stored and
// read again, shows the tree as the pane shows it. A new node, a rename, a move and
// hidden nodes brought back are asked of it first, and refused with its reason.
#pragma once

#include "index/DocumentState.h"
#include "tree/EditableTree.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Why nodes cannot go to a place.
enum class PlaceRefusal {
    None,
    // The place lies in the moved node's own subtree.
    IntoOwnSubtree,
    // A node of the tree has one of their new full paths, or one as its position: they
    // would merge when the index is read again.
    PathTaken,
    // A node out of the tree has one of their new full paths, or one as its position: it
    // would come into the tree, or take their children, when the index is read again.
    PathHeldByHidden,
    // An earlier node has the new parent's full path: the index would read them back
    // under that one.
    ParentHasTwin,
};

using NodeSet = std::unordered_set<const CTreeNode*>;

struct PlaceSurvey {
    PlaceRefusal refusal = PlaceRefusal::None;
    // The last node, not among the moving ones, from parent to the end of the list whose
    // position is at or below parent's full path (any node for the top level): the
    // nodes go after it to become parent's last children. Null when there is none.
    CTreeNode* anchor = nullptr;
};

// One walk over the list for nodes that are to take the full paths newFullPaths under
// parent (null: the top level). Every one of those paths is at or below common. The
// nodes of moving are the ones whose full paths change; a new node is none of the list's.
PlaceSurvey SurveyPlace(const DocumentState& doc, const NodeSet& moving,
                        const std::unordered_set<std::string>& newFullPaths,
                        std::string_view common, const CTreeNode* parent);

// The full paths of subtree (a node, then the nodes shown below it) once its first node
// has newFullPath instead of oldFullPath: the nodes below carry it at the front of their
// positions where those lie at or below oldFullPath.
std::unordered_set<std::string> CarriedFullPaths(const std::vector<CTreeNode*>& subtree,
                                                 std::string_view oldFullPath,
                                                 const std::string& newFullPath);

// A new node named name as the last child of parent, a shown node.
PlaceRefusal SurveyNewChild(const DocumentState& doc, const CTreeNode& parent,
                            std::string_view name);

// The node renamed to name, with every node the tree shows below it carrying the new
// full path. The same name changes nothing and is never refused.
PlaceRefusal SurveyRename(const DocumentState& doc, const EditableTree& tree, CTreeNode* node,
                          std::string_view name);
