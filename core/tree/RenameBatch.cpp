/*
 * Surveys and makes many renames with a set of sibling names instead of a list walk for each name.
 * SurveyRenamesAtOnce fills the set from the list, then plays the renames through it in order
 * without touching a node. RenameAtOnce takes the resulting flags, index for index, and changes
 * the nodes.
 */
#include "tree/RenameBatch.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

// A child's name under its shown parent (null: the top level), as one key.
std::string SiblingKey(const CTreeNode* parent, std::string_view name)
{
    // The address has a fixed length, so address and name cannot run together. Keying by address
    // rather than full path keeps the children's keys valid when their parent is renamed.
    std::string key(sizeof parent, '\0');
    std::memcpy(key.data(), &parent, sizeof parent);
    key += name;
    return key;
}

bool HoldsSlash(std::string_view name)
{
    // With a slash in a name, different places can share a full path: "B/C" under "/A" and "C"
    // under "/A/B" are both "/A/B/C".
    return name.find('/') != std::string_view::npos;
}

// The names under each shown parent, when the list is plain enough for them to decide
// every clash; else nullopt.
std::optional<std::unordered_set<std::string>> SiblingNames(const DocumentState& doc,
                                                            const EditableTree& tree)
{
    std::unordered_map<const CTreeNode*, std::string> fullPaths;
    std::unordered_set<std::string> siblings;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        if (!node->m_hItem || HoldsSlash(node->m_strName))
            return std::nullopt;
        const CTreeNode* parent = ShownParent(tree, *node);
        if (parent) {
            // A parent is found here only when the walk has already passed it, so a child listed
            // before its parent also gives nullopt.
            const auto found = fullPaths.find(parent);
            if (found == fullPaths.end() || node->m_strPath.view() != found->second)
                return std::nullopt;
        } else if (!node->m_strPath.empty()) {
            return std::nullopt;
        }
        if (!siblings.insert(SiblingKey(parent, node->m_strName)).second)
            return std::nullopt;
        fullPaths.emplace(node, FullPath(*node));
    }
    return siblings;
}

} // namespace

bool FitsIndex(std::string_view name)
{
    return !name.empty() && name.find_first_of("\t\r\n") == std::string_view::npos;
}

std::optional<std::vector<bool>> SurveyRenamesAtOnce(const DocumentState& doc,
                                                     const EditableTree& tree,
                                                     std::span<const NameChange> renames)
{
    for (const NameChange& rename : renames)
        if (HoldsSlash(rename.name))
            return std::nullopt;
    std::optional<std::unordered_set<std::string>> siblings = SiblingNames(doc, tree);
    if (!siblings)
        return std::nullopt;
    // The names given so far, for a node named twice.
    std::unordered_map<const CTreeNode*, std::string_view> given;
    std::vector<bool> allowed(renames.size(), false);
    for (std::size_t i = 0; i < renames.size(); ++i) {
        const NameChange& rename = renames[i];
        if (!FitsIndex(rename.name))
            continue;
        const auto earlier = given.find(rename.node);
        const std::string_view name =
            earlier != given.end() ? earlier->second : rename.node->m_strName.view();
        allowed[i] = true;
        if (rename.name == name)
            continue;
        const CTreeNode* parent = ShownParent(tree, *rename.node);
        // The new name is taken before the old one is freed, so a refused rename leaves the set as
        // it was. With siblings A and B, A to C and then B to A both pass; in the other order B to
        // A is refused.
        if (!siblings->insert(SiblingKey(parent, rename.name)).second) {
            allowed[i] = false;
            continue;
        }
        siblings->erase(SiblingKey(parent, name));
        given[rename.node] = rename.name;
    }
    return allowed;
}

void RenameAtOnce(const DocumentState& doc, const EditableTree& tree,
                  std::span<const NameChange> renames, const std::vector<bool>& allowed)
{
    std::unordered_set<const CTreeNode*> moved;
    for (std::size_t i = 0; i < renames.size(); ++i) {
        if (!allowed[i] || renames[i].node->m_strName.view() == renames[i].name)
            continue;
        renames[i].node->m_strName = renames[i].name;
        moved.insert(renames[i].node);
    }
    if (moved.empty())
        return;
    // Parents come first, so FullPath(*parent) is already the new one. Adding the child to moved
    // carries the change to its own children.
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        const CTreeNode* parent = ShownParent(tree, *node);
        if (parent && moved.contains(parent)) {
            node->m_strPath = FullPath(*parent);
            moved.insert(node);
        }
    }
}
