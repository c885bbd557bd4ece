// One version of a node list as the tree shows it: each node's parent as the tree
// builder finds it (the first node before it whose full path is its position), and
// whether it is shown at all. The merge compares versions in these terms.
#pragma once

#include "index/DocumentState.h"

#include <cstdint>
#include <vector>

class ListVersion {
public:
    // The parent of a top-level node; a node without an item (an orphan, or a node below
    // one) has kHidden instead.
    static constexpr int kTop = -1;
    static constexpr int kHidden = -2;

    explicit ListVersion(const DocumentState& doc);

    int size() const { return static_cast<int>(m_nodes.size()); }
    const CTreeNode& node(int i) const { return *m_nodes[i]; }
    int parent(int i) const { return m_parents[i]; }
    bool hidden(int i) const { return m_parents[i] == kHidden; }

private:
    std::vector<const CTreeNode*> m_nodes;
    std::vector<int> m_parents;
};

// A 64-bit hash of the bytes of a full path: position, "/", name.
std::uint64_t FullPathHash(std::string_view position, std::string_view name);
