/*
 * Copies the document's linked node list into one string of bytes plus a table of offsets and
 * sizes, and works out the order in which a search lists the nodes. The constructor does all the
 * copying; the accessors cut views out of the shared string, so a view must not outlive its
 * snapshot. OrderForListing then maps tree items back to nodes through a hash table.
 */
#include "find/FindSnapshot.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

// Sizes are kept in 32 bits; a longer field (no real one is) is cut in the copy.
std::uint32_t Clipped(std::size_t size)
{
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

// From tree items to the first node holding each, in list order.
class ItemTable {
public:
    // Twice as many slots as items, rounded up to a power of two: 100 items give 256 slots and a
    // shift of 56. At least half the slots stay empty, which is what ends the probing in SlotOf.
    // m_shift is computed from m_slots, so m_slots must stay declared before it.
    explicit ItemTable(std::size_t items)
        : m_slots(std::bit_ceil(std::max<std::size_t>(items * 2, 16))),
          m_shift(64 - std::countr_zero(m_slots.size()))
    {}

    // The item must not be null, since a null item marks a free slot. When two nodes hold the same
    // item, the one added first stays.
    void AddFirst(HTREEITEM item, std::uint32_t node)
    {
        Slot& slot = m_slots[SlotOf(item)];
        if (!slot.item)
            slot = Slot{item, node};
    }
    // The node of the item; npos when no node holds it.
    std::size_t NodeOf(HTREEITEM item) const
    {
        const Slot& slot = m_slots[SlotOf(item)];
        return slot.item ? slot.node : std::string_view::npos;
    }

private:
    struct Slot {
        HTREEITEM item = nullptr;
        std::uint32_t node = 0;
    };
    std::size_t SlotOf(HTREEITEM item) const
    {
        const std::size_t mask = m_slots.size() - 1;
        // The top bits of the product choose the slot. A collision moves on to the next one,
        // wrapping at the end, until the item itself or the free slot where it belongs is found.
        std::size_t slot =
            (reinterpret_cast<std::uintptr_t>(item) * 0x9E3779B97F4A7C15ULL) >> m_shift;
        while (m_slots[slot].item && m_slots[slot].item != item)
            slot = (slot + 1) & mask;
        return slot;
    }

    std::vector<Slot> m_slots;
    unsigned m_shift;
};

} // namespace

FindSnapshot::FindSnapshot(const DocumentState& doc) : m_home(doc.m_strHome)
{
    std::size_t nodes = 0;
    std::size_t bytes = 0;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        ++nodes;
        bytes += node->m_strPath.size() + node->m_strName.size() + node->m_strFile.size();
    }
    m_nodes.reserve(nodes);
    m_bytes.reserve(bytes);
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        const Node copied{node->m_hItem, m_bytes.size(), Clipped(node->m_strPath.size()),
                          Clipped(node->m_strName.size()), Clipped(node->m_strFile.size())};
        m_bytes.append(node->m_strPath, 0, copied.pathSize);
        m_bytes.append(node->m_strName, 0, copied.nameSize);
        m_bytes.append(node->m_strFile, 0, copied.fileSize);
        m_nodes.push_back(copied);
    }
}

std::string_view FindSnapshot::Path(std::size_t node) const
{
    const Node& n = m_nodes[node];
    return std::string_view(m_bytes).substr(n.offset, n.pathSize);
}

std::string_view FindSnapshot::Name(std::size_t node) const
{
    const Node& n = m_nodes[node];
    return std::string_view(m_bytes).substr(n.offset + n.pathSize, n.nameSize);
}

std::string_view FindSnapshot::File(std::size_t node) const
{
    const Node& n = m_nodes[node];
    // With an offset of 100, a path of 4 bytes and a name of 6, the file starts at 110.
    return std::string_view(m_bytes).substr(n.offset + n.pathSize + n.nameSize, n.fileSize);
}

ListingOrder OrderForListing(const FindSnapshot& snapshot)
{
    ItemTable table(snapshot.Size());
    for (std::size_t node = 0; node < snapshot.Size(); ++node)
        if (snapshot.Item(node))
            table.AddFirst(snapshot.Item(node), static_cast<std::uint32_t>(node));

    ListingOrder order;
    order.nodes.reserve(snapshot.Size());
    // Keeps a node from being listed twice when shownItems repeats an item, and tells the last
    // loop which nodes are left over.
    std::vector<bool> listed(snapshot.Size(), false);
    for (HTREEITEM item : snapshot.shownItems) {
        const std::size_t node = table.NodeOf(item);
        if (node != std::string_view::npos && !listed[node]) {
            listed[node] = true;
            order.nodes.push_back(static_cast<std::uint32_t>(node));
        }
    }
    order.inTree = order.nodes.size();
    for (std::size_t node = 0; node < snapshot.Size(); ++node)
        if (!listed[node])
            order.nodes.push_back(static_cast<std::uint32_t>(node));
    return order;
}
