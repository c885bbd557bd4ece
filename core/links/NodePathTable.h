// The full paths of the nodes in the tree, for links: which node a link names, and
// which nodes a link being typed may mean. Built from the node list in one pass; the
// list is not looked at again, so it is built anew when the tree changes.
#pragma once

#include "find/FindPattern.h"
#include "index/TreeNode.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class NodePathTable {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    // The nodes of the list that are in the tree (an orphan cannot be gone to).
    explicit NodePathTable(const CTreeNode* head);
    NodePathTable(const NodePathTable&) = delete;
    NodePathTable& operator=(const NodePathTable&) = delete;

    std::size_t Size() const { return m_entries.size(); }
    std::string_view Path(std::size_t entry) const;
    std::string_view Name(std::size_t entry) const;
    HTREEITEM Item(std::size_t entry) const { return m_entries[entry].item; }

    // The first node in list order of this full path; npos when none has it.
    std::size_t Find(std::string_view fullPath) const;
    // Up to limit nodes whose full path holds the pattern: those whose name holds it
    // first, then the others, each in list order.
    std::vector<std::size_t> Holding(const FindPattern& pattern, std::size_t limit) const;

private:
    struct Entry {
        HTREEITEM item;
        std::size_t offset;
        std::size_t nameStart; // from offset
        std::size_t size;
    };
    std::string m_bytes;
    std::vector<Entry> m_entries;
    std::unordered_map<std::string_view, std::size_t> m_byPath;
};
