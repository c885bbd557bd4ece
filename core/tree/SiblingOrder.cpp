/*
 * Works out complete child orders from single moves, without changing the tree. Moves are grouped
 * by parent, moved items take their rows, and the other children fill the gaps. One move that does
 * not fit empties the whole answer, so no partial order is returned.
 */
#include "tree/SiblingOrder.h"

#include <unordered_map>
#include <unordered_set>

std::vector<ChildOrder> SiblingOrders(const EditableTree& tree,
                                      const std::vector<SiblingMove>& moves)
{
    std::unordered_map<const CTreeNode*, std::vector<const SiblingMove*>> byParent;
    for (const SiblingMove& move : moves)
        byParent[move.parent].push_back(&move);
    std::vector<ChildOrder> orders;
    for (const auto& [parent, group] : byParent) {
        const HTREEITEM parentItem = parent ? parent->m_hItem : nullptr;
        // A null item would stand for the top level, so a hidden parent must stop here.
        if (parent && !parentItem)
            return {};
        const int count = tree.ChildCount(parentItem);
        ChildOrder order{parentItem, std::vector<HTREEITEM>(static_cast<std::size_t>(count))};
        std::unordered_set<HTREEITEM> moved;
        for (const SiblingMove* move : group) {
            const HTREEITEM item = move->node->m_hItem;
            if (!item || tree.ParentItem(item) != parentItem || move->row < 0 || move->row >= count)
                return {};
            HTREEITEM& slot = order.items[static_cast<std::size_t>(move->row)];
            if (slot)
                return {};
            slot = item;
            moved.insert(item);
        }
        // Fewer items than moves means a node was given two rows.
        if (moved.size() != group.size())
            return {};
        std::size_t free = 0;
        for (int row = 0; row < count; ++row) {
            const HTREEITEM item = tree.ChildAt(parentItem, row);
            if (moved.contains(item))
                continue;
            // Gaps and unmoved children are equal in number. Children A B C with C moved to row 0
            // give C A B.
            while (order.items[free])
                ++free;
            order.items[free] = item;
        }
        orders.push_back(std::move(order));
    }
    return orders;
}
