// Where a loaded list's nodes and bytes live: nodes in large blocks, the index file's
// bytes kept whole so that the nodes' fields can point into them. Loading a large
// notebook is then a few large allocations, and dropping it a few frees.
#pragma once

#include "LargeBlock.h"
#include "TreeNode.h"

#include <string_view>
#include <vector>

class NodeArena {
public:
    NodeArena() = default;
    ~NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // A fresh node that lives as long as the arena: delete leaves it as it is.
    CTreeNode* NewNode();
    // Keeps bytes as long as the arena and returns where they are now.
    std::string_view Keep(ByteBlock bytes);
    std::string_view Copy(std::string_view bytes) { return m_copies.Copy(bytes); }
    // Whether bytes lie within those the arena keeps (and stay there as long as it lives).
    bool Holds(std::string_view bytes) const noexcept;

private:
    // The nodes end before the bytes their fields point into.
    std::vector<ByteBlock> m_kept;
    TextBlocks m_copies;
    ObjectBlocks<CTreeNode> m_nodes;
};
