#include "tree/InOrderParents.h"

#include "tree/FullPathIndex.h"

#include <algorithm>
#include <functional>
#include <string_view>

bool InOrderParents::Place(CTreeNode* node, CTreeNode*& parent)
{
    const std::string_view name = node->m_strName;
    if (name.find('/') != std::string_view::npos)
        return false;
    const std::string_view position = node->m_strPath;
    std::size_t depth = 0;
    parent = nullptr;
    if (!position.empty()) {
        // Full paths grow with depth, so only one level can have the position's length.
        // Each level passed here is left by the branch, which keeps the walk linear.
        depth = m_depth;
        while (depth > 0 && m_levels[depth - 1].fullPathSize > position.size())
            --depth;
        if (depth == 0 || m_levels[depth - 1].fullPathSize != position.size() ||
            !HasFullPath(*m_levels[depth - 1].node, position))
            return false;
        parent = m_levels[depth - 1].node;
    }
    ChildNames& siblings = parent ? m_levels[depth - 1].children : m_topLevel;
    if (siblings.Parent() != parent)
        siblings.StartFor(parent);
    if (!siblings.Insert(node))
        return false;
    if (m_levels.size() == depth)
        m_levels.emplace_back();
    m_levels[depth].node = node;
    m_levels[depth].fullPathSize = position.size() + 1 + name.size();
    m_depth = depth + 1;
    return true;
}

namespace {

// 32 bits of the name's hash choose the slot and sort out other names before any bytes
// are compared; a table that grows needs no name read again.
std::uint32_t NameTag(std::string_view name)
{
    const std::uint64_t hash = std::hash<std::string_view>{}(name);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

} // namespace

bool InOrderParents::ChildNames::Insert(const CTreeNode* node)
{
    if ((m_children.size() + 1) * 2 > m_slots.size())
        Grow();
    const std::string_view name = node->m_strName;
    const std::uint32_t tag = NameTag(name);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = tag & mask; m_slots[i].number; i = (i + 1) & mask)
        if (m_slots[i].tag == tag && m_children[m_slots[i].number - 1]->m_strName == name)
            return false;
    m_children.push_back(node);
    Put({tag, static_cast<std::uint32_t>(m_children.size())});
    return true;
}

void InOrderParents::ChildNames::StartFor(const CTreeNode* parent)
{
    // A table grown for many children is not wiped again for each of a few.
    if (m_children.size() * 8 < m_slots.size())
        m_slots.assign(kFewSlots, Slot{});
    else
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
    m_children.clear();
    m_parent = parent;
}

void InOrderParents::ChildNames::Put(const Slot& slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = slot.tag & mask;
    while (m_slots[i].number)
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

void InOrderParents::ChildNames::Grow()
{
    Slots old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old)
        if (slot.number)
            Put(slot);
}
