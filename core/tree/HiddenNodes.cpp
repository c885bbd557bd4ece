// Groups are found in one walk of the list with the tree builder's own parent look-up,
// so a hidden node belongs below the hidden node the builder would have placed it under.
#include "tree/HiddenNodes.h"

#include "tree/FullPathIndex.h"
#include "tree/NodeEdit.h"

#include <unordered_map>

std::size_t CountHiddenNodes(const DocumentState& doc)
{
    std::size_t hidden = 0;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        if (!node->m_hItem)
            ++hidden;
    return hidden;
}

std::vector<HiddenGroup> FindHiddenGroups(const DocumentState& doc)
{
    struct Place {
        std::size_t group;
        int index;
    };
    std::vector<HiddenGroup> groups;
    std::unordered_map<std::string, std::size_t> groupOfPosition;
    std::unordered_map<const CTreeNode*, Place> placeOfHidden;
    FullPathIndex walked;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        // Shown nodes are added as well: the look-up needs each node in list order, and a shown
        // node may be the first with a full path that later nodes name.
        const CTreeNode* parent = walked.FindParentAndAdd(node);
        if (node->m_hItem)
            continue;
        int parentIndex = -1;
        std::size_t group = 0;
        // Only a hidden parent draws the node into its group. A parent that is shown, or none at
        // all, leaves the node waiting for its position. With A absent, hidden A/B opens the group
        // for position A with parent index -1, and hidden A/B/C joins it with parent index 0.
        if (const auto hiddenParent = placeOfHidden.find(parent);
            parent && hiddenParent != placeOfHidden.end()) {
            group = hiddenParent->second.group;
            parentIndex = hiddenParent->second.index;
        } else {
            // The index stored for a new position is groups.size() before the push, which is where
            // the new group then lands.
            const auto [known, added] =
                groupOfPosition.try_emplace(std::string(node->m_strPath), groups.size());
            if (added)
                groups.push_back({std::string(node->m_strPath), {}, {}});
            group = known->second;
        }
        HiddenGroup& into = groups[group];
        // The size before the push is the node's own index, which nodes below it find here as
        // their parent index.
        placeOfHidden[node] = {group, static_cast<int>(into.nodes.size())};
        into.nodes.push_back(node);
        into.parents.push_back(parentIndex);
    }
    return groups;
}

PlaceRefusal AttachHiddenGroup(DocumentState& doc, EditableTree& tree, const HiddenGroup& group,
                               CTreeNode* parent)
{
    // Each node's new position is the new full path of the node it goes under.
    const std::string parentPath = FullPath(*parent);
    std::vector<std::string> positions(group.nodes.size());
    std::unordered_set<std::string> newFullPaths;
    // A parent stands before its children in the group, so positions[above] is already filled in.
    // Attaching B and its child C under X gives the positions X and X/B, and the new full paths
    // X/B and X/B/C.
    for (std::size_t i = 0; i < group.nodes.size(); ++i) {
        const int above = group.parents[i];
        positions[i] = above < 0 ? parentPath
                                 : positions[static_cast<std::size_t>(above)] + '/' +
                                       group.nodes[static_cast<std::size_t>(above)]->m_strName;
        newFullPaths.insert(positions[i] + '/' + group.nodes[i]->m_strName);
    }
    // Everything up to here works on local copies, so a refusal returns with the document and tree
    // untouched.
    const PlaceSurvey survey = SurveyPlace(doc, NodeSet(group.nodes.begin(), group.nodes.end()),
                                           newFullPaths, parentPath, parent);
    if (survey.refusal != PlaceRefusal::None)
        return survey.refusal;

    RelinkAfter(doc, group.nodes, survey.anchor ? survey.anchor : parent);
    for (std::size_t i = 0; i < group.nodes.size(); ++i) {
        CTreeNode* node = group.nodes[i];
        const int above = group.parents[i];
        node->m_strPath = std::move(positions[i]);
        // The node above got its item in an earlier round of this loop, so its m_hItem is the new
        // one.
        node->m_hParent =
            above < 0 ? parent->m_hItem : group.nodes[static_cast<std::size_t>(above)]->m_hItem;
        // The child count taken as the row puts the item after the children already there, in step
        // with the list order.
        node->m_hItem =
            tree.InsertItemAt(node->m_strName, node->m_hParent, tree.ChildCount(node->m_hParent));
        tree.SetNodeOf(node->m_hItem, node);
    }
    doc.m_bTreeModified = true;
    return PlaceRefusal::None;
}

void RemoveHiddenGroup(DocumentState& doc, const HiddenGroup& group)
{
    for (CTreeNode* node : group.nodes) {
        // Cleared before the unlinking, so that the current node is never one outside the list.
        if (node == doc.m_pCurrent)
            doc.m_pCurrent = nullptr;
        UnlinkNode(doc, node);
    }
    doc.m_bTreeModified = true;
}
