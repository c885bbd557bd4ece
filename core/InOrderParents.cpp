/*
 * Finds parents for nodes arriving in list order by keeping just the branch down to the node
 * placed last. Place drops the levels the new node's position has left, takes the matching level
 * as parent and refuses a name already among its children. The branch's depth changes only on
 * success. ChildNames is the hash table behind that check, one per level and one for the top.
 */
#include "InOrderParents.h"

#include "FullPathIndex.h"

#include <algorithm>
#include <functional>
#include <string_view>

bool InOrderParents::Place(CTreeNode* node, CTreeNode*& parent)
{
    const std::string_view name = node->m_strName;
    // Position "/a" with name "b/c" and position "/a/b" with name "c" give the same full path,
    // which comparing siblings' names would miss.
    if (name.find('/') != std::string_view::npos)
        return false;
    const std::string_view position = node->m_strPath;
    std::size_t depth = 0;
    parent = nullptr;
    if (!position.empty()) {
        // Full paths grow with depth, so only one level can have the position's length.
        // Each level passed here is left by the branch, which keeps the walk linear.
        depth = m_depth;
        // With levels "/a", "/a/b" and "/a/b/c" (sizes 2, 4, 6), position "/a" passes two levels
        // and stops at depth 1.
        while (depth > 0 && m_levels[depth - 1].fullPathSize > position.size())
            --depth;
        if (depth == 0 || m_levels[depth - 1].fullPathSize != position.size() ||
            !HasFullPath(*m_levels[depth - 1].node, position))
            return false;
        parent = m_levels[depth - 1].node;
    }
    ChildNames& siblings = parent ? m_levels[depth - 1].children : m_topLevel;
    // A level's table outlasts the node it was filled for, so another node's first child empties
    // it.
    if (siblings.Parent() != parent)
        siblings.StartFor(parent);
    if (!siblings.Insert(node))
        return false;
    // Growing m_levels may move its elements, so siblings must not be used from here on.
    if (m_levels.size() == depth)
        m_levels.emplace_back();
    m_levels[depth].node = node;
    m_levels[depth].fullPathSize = position.size() + 1 + name.size();
    m_depth = depth + 1;
    return true;
}

namespace {

std::size_t NameHash(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

std::uint32_t TagOf(std::size_t hash)
{
    return static_cast<std::uint32_t>(std::uint64_t{hash} >> 32);
}

} // namespace

bool InOrderParents::ChildNames::Insert(const CTreeNode* node)
{
    // Keeps at least half the slots empty, so probing ends. Number 0 means empty; children count
    // from 1.
    if ((m_children.size() + 1) * 2 > m_slots.size())
        Grow();
    const std::string_view name = node->m_strName;
    const std::size_t hash = NameHash(name);
    const std::uint32_t tag = TagOf(hash);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask; m_slots[i].number; i = (i + 1) & mask)
        if (m_slots[i].tag == tag && m_children[m_slots[i].number - 1]->m_strName == name)
            return false;
    m_children.push_back(node);
    Put(hash, static_cast<std::uint32_t>(m_children.size()));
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

void InOrderParents::ChildNames::Put(std::size_t hash, std::uint32_t number)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].number)
        i = (i + 1) & mask;
    m_slots[i] = {TagOf(hash), number};
}

void InOrderParents::ChildNames::Grow()
{
    // Slots hold only the hash's upper half, so the names are hashed again.
    m_slots.assign(m_slots.size() * 2, Slot{});
    for (std::size_t i = 0; i < m_children.size(); ++i)
        Put(NameHash(m_children[i]->m_strName), static_cast<std::uint32_t>(i + 1));
}
