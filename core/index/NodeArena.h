// Where a list's nodes live, and the bytes of its loaded fields: in large blocks, the
// fields pointing into them. Loading a large notebook is then a few large allocations,
// and dropping it a few frees. Who owns what: DocumentState.h.
#pragma once

#include "index/LargeBlock.h"
#include "index/TreeNode.h"

#include <memory>
#include <string_view>
#include <vector>

class NodeArena {
public:
    NodeArena() = default;
    ~NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // A fresh node that lives as long as the arena.
    CTreeNode* NewNode() { return m_nodes.New(); }
    std::string_view Copy(std::string_view bytes) { return m_copies.Copy(bytes); }
    // Whether bytes lie within those the arena keeps (and stay there as long as it lives).
    bool Holds(std::string_view bytes) const noexcept { return m_copies.Holds(bytes); }
    // The nodes and bytes of another arena, taken in by this one's list, live as long as
    // this one.
    void KeepAlive(std::shared_ptr<NodeArena> other) { m_kept.push_back(std::move(other)); }
    // After a load: what the last blocks do not hold goes back to the system.
    void ReleaseUnused() noexcept
    {
        m_copies.ReleaseUnused();
        m_nodes.ReleaseUnused();
    }

private:
    std::vector<std::shared_ptr<NodeArena>> m_kept;
    // The nodes end before the bytes their fields point into.
    TextBlocks m_copies;
    ObjectBlocks<CTreeNode> m_nodes;
};
