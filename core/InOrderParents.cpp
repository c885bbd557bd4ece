#include "InOrderParents.h"

#include "FullPathIndex.h"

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

bool InOrderParents::ChildNames::Insert(const CTreeNode* node)
{
    if ((m_used.size() + 1) * 2 > m_slots.size())
        Grow();
    const std::string_view name = node->m_strName;
    const std::size_t hash = std::hash<std::string_view>{}(name);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask; m_slots[i].node; i = (i + 1) & mask)
        if (m_slots[i].hash == hash && m_slots[i].node->m_strName == name)
            return false;
    Put({hash, node});
    return true;
}

void InOrderParents::ChildNames::StartFor(const CTreeNode* parent)
{
    for (const std::uint32_t i : m_used)
        m_slots[i] = {};
    m_used.clear();
    m_parent = parent;
}

void InOrderParents::ChildNames::Put(const Slot& slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (m_slots[i].node)
        i = (i + 1) & mask;
    m_slots[i] = slot;
    m_used.push_back(static_cast<std::uint32_t>(i));
}

void InOrderParents::ChildNames::Grow()
{
    std::vector<Slot> filled;
    filled.reserve(m_used.size());
    for (const std::uint32_t i : m_used)
        filled.push_back(m_slots[i]);
    m_slots.assign(m_slots.empty() ? 16 : m_slots.size() * 2, Slot{});
    m_used.clear();
    for (const Slot& slot : filled)
        Put(slot);
}
