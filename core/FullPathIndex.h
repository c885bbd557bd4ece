// A map from full path to the first node having it, built while walking the list, so
// that parents are found in constant time without composing any full path.
#pragma once

#include "PieceHash.h"
#include "TreeNode.h"

#include <cstdint>
#include <string_view>
#include <vector>

// True when node's full path (position, "/", name) is path, byte for byte.
bool HasFullPath(const CTreeNode& node, std::string_view path);

class FullPathIndex {
public:
    // expectedNodes only sizes the table; more may be added.
    explicit FullPathIndex(std::size_t expectedNodes = 0);

    // The first node added so far whose full path is node's position (null when there
    // is none); then adds node unless a node of the same full path is there already.
    // Nodes are added in list order.
    CTreeNode* FindParentAndAdd(CTreeNode* node);

private:
    struct Slot {
        std::uint64_t hash = 0;
        CTreeNode* node = nullptr; // null: empty slot
    };

    CTreeNode* Find(std::uint64_t hash, std::string_view fullPath) const;
    // False when a node of the same full path was there already.
    bool Add(CTreeNode* node, std::uint64_t hash);
    void Grow();

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    // The node added last, what it found, and the hashes of its position and full path.
    CTreeNode* m_previous = nullptr;
    CTreeNode* m_previousParent = nullptr;
    bool m_previousWasFirst = false;
    PieceHash m_previousPosition;
    PieceHash m_previousFullPath;
};
