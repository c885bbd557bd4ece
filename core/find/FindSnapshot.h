// What a search needs of the notebook, copied on the document's thread so that the
// search can run on another while the user goes on changing the tree: each node's
// position, name, note file and tree item, the items in the order the tree shows them
// and the home prefix. Once made it does not change, so that searches one after the
// other can share it while the list stays as it was.
#pragma once

#include "index/DocumentState.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FindSnapshot {
public:
    // The node list in list order, with the document's home prefix.
    explicit FindSnapshot(const DocumentState& doc);

    std::size_t Size() const { return m_nodes.size(); }
    HTREEITEM Item(std::size_t node) const { return m_nodes[node].item; }
    std::string_view Path(std::size_t node) const;
    std::string_view Name(std::size_t node) const;
    std::string_view File(std::size_t node) const;
    const std::string& Home() const { return m_home; }

    // The tree's items from top to bottom, every one of them, shown or folded away.
    std::vector<HTREEITEM> shownItems;

private:
    struct Node {
        HTREEITEM item;
        std::size_t offset; // of its position, then its name, then its file, in m_bytes
        std::uint32_t pathSize;
        std::uint32_t nameSize;
        std::uint32_t fileSize;
    };
    std::vector<Node> m_nodes;
    std::string m_bytes;
    std::string m_home;
};

// The nodes in the order a search lists them: as the tree shows them, then the nodes
// not in the tree (orphans) in list order.
struct ListingOrder {
    std::vector<std::uint32_t> nodes;
    std::size_t inTree = 0; // the first this many are in the tree
};
ListingOrder OrderForListing(const FindSnapshot& snapshot);
