// A map from full path to the first node having it, built while walking the list, so
// that parents are found in constant time without composing any full path. A list in
// the order notebooks are filed needs no map until it leaves that order.
#pragma once

#include "index/LargeBlock.h"
#include "index/PieceHash.h"
#include "index/TreeNode.h"
#include "tree/InOrderParents.h"

#include <cstdint>
#include <string_view>
#include <vector>

// True when node's full path (position, "/", name) is path, byte for byte.
bool HasFullPath(const CTreeNode& node, std::string_view path);

class FullPathIndex {
public:
    FullPathIndex() = default;

    // The first node added so far whose full path is node's position (null when there
    // is none); then adds node unless a node of the same full path is there already.
    // Nodes are added in list order, each one the node after the one added before.
    CTreeNode* FindParentAndAdd(CTreeNode* node);
    // The node that was there already with the full path of the node added last; null
    // when that node was the first of its full path.
    CTreeNode* EarlierOfSameFullPath() const { return m_previousEarlier; }

private:
    // Eight bytes a slot, so the table of a large notebook stays small: the top bits of
    // a full path's hash choose the slot, all 32 of them sort out most other paths
    // before any bytes are compared.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t number = 0; // position in m_firstNodes plus 1; 0: empty slot
    };

    // Fills the table with the nodes added so far, up to node; it has room for every
    // node to the list's end, so that a large list grows no table.
    void LeaveOrder(CTreeNode* node);
    CTreeNode* FindInTable(CTreeNode* node);
    CTreeNode* Find(std::uint32_t tag, std::string_view fullPath) const;
    // The node of the same full path that was there already, else null.
    CTreeNode* Add(CTreeNode* node, std::uint32_t tag);
    std::size_t SlotOf(std::uint32_t tag) const { return tag >> m_shift; }
    std::size_t Next(std::size_t slot) const { return (slot + 1) & (m_slots.size() - 1); }
    void Grow();

    // While the list keeps the filing order: the branch, and the first node added.
    InOrderParents m_inOrder;
    bool m_inOrderSoFar = true;
    CTreeNode* m_first = nullptr;

    using Slots = std::vector<Slot, LargeAllocator<Slot>>;
    Slots m_slots;
    unsigned m_shift = 32;
    // The first node of each full path added.
    std::vector<CTreeNode*, LargeAllocator<CTreeNode*>> m_firstNodes;
    // The node added last, what it found, and the hashes of its position and full path.
    CTreeNode* m_previous = nullptr;
    CTreeNode* m_previousParent = nullptr;
    CTreeNode* m_previousEarlier = nullptr;
    PieceHash m_previousPosition;
    PieceHash m_previousFullPath;
};
