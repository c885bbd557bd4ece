// Many nodes renamed at once, as a replace across the notebook renames them: each name
// surveyed after the ones before it were given, as one after the other in the rename
// dialog would be, but in walks of the list that do not grow with the number of names.
#pragma once

#include "index/DocumentState.h"
#include "tree/EditableTree.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct NameChange {
    CTreeNode* node;
    std::string name;
};

// A name the index keeps as one field of one line.
bool FitsIndex(std::string_view name);

// Which of the renames the index and the place rule allow, each surveyed with the ones
// before it made. Answered only for a list whose every node is shown, under the node
// whose full path is its position, no two nodes with one full path and no name, old or
// new, holding '/': there a new name clashes exactly when a sibling has it. Any other
// list gives nullopt and is surveyed one rename at a time.
std::optional<std::vector<bool>> SurveyRenamesAtOnce(const DocumentState& doc,
                                                     const EditableTree& tree,
                                                     std::span<const NameChange> renames);

// Gives the allowed renames their names, in order, and every node shown below a renamed
// one the new full path of its parent as its position, in one walk of the list (a shown
// node always follows its parent there).
void RenameAtOnce(const DocumentState& doc, const EditableTree& tree,
                  std::span<const NameChange> renames, const std::vector<bool>& allowed);
