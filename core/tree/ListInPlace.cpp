/*
 * Gives doc's list the order and fields of other's, keeping doc's own node wherever position, name
 * and file all agree, and making a new one elsewhere. Nodes are matched by key first; then the
 * tree is emptied, the list linked anew and the items inserted in one walk. The old nodes are
 * handed to change before any of them is altered.
 */
#include "tree/ListInPlace.h"

#include "tree/FullPathIndex.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The TABs keep the fields apart: without them, position AB with name C and position A with name
// BC would share a key.
std::string FieldsKey(const CTreeNode& node)
{
    std::string key;
    key.reserve(node.m_strPath.size() + node.m_strName.size() + node.m_strFile.size() + 2);
    // No field holds a TAB: the index could not store it.
    key.append(node.m_strPath.view()).append(1, '\t').append(node.m_strName.view());
    key.append(1, '\t').append(node.m_strFile.view());
    return key;
}

} // namespace

void TakeListInPlace(DocumentState& doc, EditableTree& tree, const DocumentState& other,
                     TreeChange& change)
{
    // The list's nodes by their fields, each kind in list order.
    std::unordered_map<std::string, std::vector<CTreeNode*>> unused;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        unused[FieldsKey(*node)].push_back(node);
    for (auto& [key, nodes] : unused) {
        // Reversed so that pop_back hands out the earliest first: twins 1, 2, 3 are kept as 3, 2,
        // 1, and the first one wanted gets 1.
        std::reverse(nodes.begin(), nodes.end());
        for (CTreeNode* node : nodes)
            change.Add(node);
    }

    std::vector<CTreeNode*> order;
    for (const CTreeNode* wanted = other.m_pHead; wanted; wanted = wanted->m_pNext) {
        const auto same = unused.find(FieldsKey(*wanted));
        if (same != unused.end() && !same->second.empty()) {
            order.push_back(same->second.back());
            same->second.pop_back();
            continue;
        }
        CTreeNode* made = doc.NewNode();
        made->m_strPath = wanted->m_strPath.view();
        made->m_strName = wanted->m_strName.view();
        made->m_strFile = wanted->m_strFile.view();
        change.Add(made);
        order.push_back(made);
    }

    std::vector<HTREEITEM> topItems;
    for (int row = 0; row < tree.ChildCount(nullptr); ++row)
        topItems.push_back(tree.ChildAt(nullptr, row));
    tree.RemoveItems(topItems);
    // What is left in unused has no counterpart in other and drops out of the list.
    for (const auto& [key, nodes] : unused)
        for (CTreeNode* node : nodes) {
            node->m_pPrev = node->m_pNext = nullptr;
            node->m_hItem = node->m_hParent = nullptr;
        }

    // The links must stand before the walk below, since FullPathIndex follows m_pNext to the
    // list's end when it sizes its table.
    doc.m_pHead = order.empty() ? nullptr : order.front();
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i]->m_pPrev = i > 0 ? order[i - 1] : nullptr;
        order[i]->m_pNext = i + 1 < order.size() ? order[i + 1] : nullptr;
    }

    bool currentStays = false;
    CTreeNode* firstShown = nullptr;
    FullPathIndex walked;
    for (CTreeNode* node : order) {
        const CTreeNode* parent = walked.FindParentAndAdd(node);
        node->m_hItem = nullptr;
        node->m_hParent = nullptr;
        // A node whose parent is missing or itself has no item stays in the list without one, so a
        // whole branch below a missing parent is hidden. It can still be the current node.
        if (!node->m_strPath.empty() && !(parent && parent->m_hItem)) {
            currentStays = currentStays || node == doc.m_pCurrent;
            continue;
        }
        node->m_hParent = node->m_strPath.empty() ? nullptr : parent->m_hItem;
        node->m_hItem =
            tree.InsertItemAt(node->m_strName, node->m_hParent, tree.ChildCount(node->m_hParent));
        tree.SetNodeOf(node->m_hItem, node);
        firstShown = firstShown ? firstShown : node;
        currentStays = currentStays || node == doc.m_pCurrent;
    }
    // Also taken when there was no current node; null if no node is shown.
    if (!currentStays)
        doc.m_pCurrent = firstShown;
    doc.m_bTreeModified = true;
}
