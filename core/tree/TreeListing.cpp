#include "tree/TreeListing.h"

#include "tree/TreeBuilder.h"

#include <cstdint>

namespace {

// A tree control that only notes each item's parent. Item 0 is the top level, which the
// null handle stands for.
class ParentRecorder : public TreeControl {
public:
    void DeleteAllItems() override { m_parents.assign(1, 0); }
    HTREEITEM InsertItem(std::string_view, HTREEITEM parent) override
    {
        m_parents.push_back(IndexOf(parent));
        return reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(m_parents.size() - 1));
    }

    static std::size_t IndexOf(HTREEITEM item) { return reinterpret_cast<std::uintptr_t>(item); }
    const std::vector<std::size_t>& parents() const { return m_parents; }

private:
    std::vector<std::size_t> m_parents{0};
};

} // namespace

TreeListing ListTree(DocumentState& doc)
{
    ParentRecorder control;
    BuildTree(doc, control);
    const std::vector<std::size_t>& parents = control.parents();
    const std::size_t items = parents.size();

    TreeListing listing;
    // Each item's node and line; orphans are listed as they come.
    std::vector<ListedNode> byItem(items);
    std::size_t line = 0;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        ++line;
        if (node->m_hItem)
            byItem[ParentRecorder::IndexOf(node->m_hItem)] = {node, line, 0};
        else
            listing.orphans.push_back({node, line, 0});
    }

    // The children of every item in one array, in insertion order: first[i] is where
    // item i's children start in it.
    std::vector<std::size_t> first(items + 1, 0);
    for (std::size_t item = 1; item < items; ++item)
        ++first[parents[item] + 1];
    for (std::size_t item = 0; item < items; ++item)
        first[item + 1] += first[item];
    std::vector<std::size_t> children(items > 0 ? items - 1 : 0);
    std::vector<std::size_t> filled(first.begin(), first.end() - 1);
    for (std::size_t item = 1; item < items; ++item)
        children[filled[parents[item]]++] = item;

    listing.shown.reserve(items - 1);
    std::vector<std::pair<std::size_t, int>> pending;
    const auto push = [&](std::size_t item, int depth) {
        for (std::size_t i = first[item + 1]; i-- > first[item];)
            pending.push_back({children[i], depth});
    };
    push(0, 0);
    while (!pending.empty()) {
        const auto [item, depth] = pending.back();
        pending.pop_back();
        ListedNode entry = byItem[item];
        entry.depth = depth;
        listing.shown.push_back(entry);
        push(item, depth + 1);
    }
    return listing;
}
