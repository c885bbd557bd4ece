// Every change of places is surveyed by the same walk, so that a new node, a rename, a
// move and an attach are refused for the same reasons: a refusal names the first node
// in list order that would read back elsewhere.
#include "tree/PlaceRule.h"

#include "tree/FullPathIndex.h"
#include "tree/NodeEdit.h"

namespace {

// The byte at i of node's full path (position, "/", name); i is below its length.
char FullPathByte(const CTreeNode& node, std::size_t i)
{
    const std::size_t positionSize = node.m_strPath.size();
    if (i < positionSize)
        return node.m_strPath[i];
    return i == positionSize ? '/' : node.m_strName[i - positionSize - 1];
}

// IsAtOrBelow for node's full path, without composing it.
bool FullPathAtOrBelow(const CTreeNode& node, std::string_view path)
{
    const std::size_t size = node.m_strPath.size() + 1 + node.m_strName.size();
    if (size < path.size())
        return false;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (FullPathByte(node, i) != path[i])
            return false;
    return size == path.size() || FullPathByte(node, path.size()) == '/';
}

} // namespace

PlaceSurvey SurveyPlace(const DocumentState& doc, const NodeSet& moving,
                        const std::unordered_set<std::string>& newFullPaths,
                        std::string_view common, const CTreeNode* parent)
{
    PlaceSurvey survey;
    const std::string parentPath = parent ? FullPath(*parent) : std::string();
    bool pastParent = !parent;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        if (node == parent) {
            pastParent = true;
            continue;
        }
        if (!pastParent && HasFullPath(*node, parentPath))
            return {PlaceRefusal::ParentHasTwin, nullptr};
        // Every new full path is at or below common, and so is the full path of any node
        // that has one of them, or one as its position.
        if (FullPathAtOrBelow(*node, common) && !moving.contains(node) &&
            (newFullPaths.contains(FullPath(*node)) ||
             newFullPaths.contains(node->m_strPath.str())))
            return {node->m_hItem ? PlaceRefusal::PathTaken : PlaceRefusal::PathHeldByHidden,
                    nullptr};
        if (pastParent && (!parent || IsAtOrBelow(node->m_strPath, parentPath)) &&
            !moving.contains(node))
            survey.anchor = node;
    }
    return survey;
}

std::unordered_set<std::string> CarriedFullPaths(const std::vector<CTreeNode*>& subtree,
                                                 std::string_view oldFullPath,
                                                 const std::string& newFullPath)
{
    std::unordered_set<std::string> fullPaths{newFullPath};
    for (std::size_t i = 1; i < subtree.size(); ++i) {
        const CTreeNode& below = *subtree[i];
        std::string position = below.m_strPath.str();
        if (IsAtOrBelow(position, oldFullPath))
            position.replace(0, oldFullPath.size(), newFullPath);
        fullPaths.insert(position + '/' + below.m_strName);
    }
    return fullPaths;
}

PlaceRefusal SurveyNewChild(const DocumentState& doc, const CTreeNode& parent,
                            std::string_view name)
{
    const std::string fullPath = FullPath(parent) + '/' + std::string(name);
    return SurveyPlace(doc, {}, {fullPath}, fullPath, &parent).refusal;
}

PlaceRefusal SurveyRename(const DocumentState& doc, const EditableTree& tree, CTreeNode* node,
                          std::string_view name)
{
    if (name == node->m_strName)
        return PlaceRefusal::None;
    const std::vector<CTreeNode*> renamed = ShownSubtree(tree, node);
    const std::string newFullPath = node->m_strPath.str() + '/' + std::string(name);
    return SurveyPlace(doc, NodeSet(renamed.begin(), renamed.end()),
                       CarriedFullPaths(renamed, FullPath(*node), newFullPath), newFullPath,
                       ShownParent(tree, *node))
        .refusal;
}
