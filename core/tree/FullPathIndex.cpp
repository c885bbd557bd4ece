// Open addressing with linear probing; each slot keeps its full path's hash, and the
// hash of a position is carried on over "/" and the name, so every byte of a node is
// hashed once.
#include "tree/FullPathIndex.h"

#include "index/PieceHash.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Pieces = std::array<std::string_view, 3>;

Pieces FullPathPieces(const CTreeNode& node)
{
    return {node.m_strPath, "/", node.m_strName};
}

// Compares the concatenations of two lists of pieces without building either.
bool SameBytes(const Pieces& a, const Pieces& b)
{
    auto total = [](const Pieces& pieces) {
        return pieces[0].size() + pieces[1].size() + pieces[2].size();
    };
    if (total(a) != total(b))
        return false;
    std::size_t ia = 0;
    std::size_t ib = 0;
    std::string_view restA = a[0];
    std::string_view restB = b[0];
    for (;;) {
        while (restA.empty() && ia + 1 < a.size())
            restA = a[++ia];
        while (restB.empty() && ib + 1 < b.size())
            restB = b[++ib];
        if (restA.empty() || restB.empty())
            return restA.empty() && restB.empty();
        const std::size_t n = std::min(restA.size(), restB.size());
        if (std::memcmp(restA.data(), restB.data(), n) != 0)
            return false;
        restA.remove_prefix(n);
        restB.remove_prefix(n);
    }
}

std::uint32_t Tag(const PieceHash& hash)
{
    return static_cast<std::uint32_t>(hash.Value() >> 32);
}

} // namespace

bool HasFullPath(const CTreeNode& node, std::string_view path)
{
    return SameBytes(FullPathPieces(node), {path, {}, {}});
}

CTreeNode* FullPathIndex::FindParentAndAdd(CTreeNode* node)
{
    if (m_inOrderSoFar) {
        CTreeNode* parent = nullptr;
        if (m_inOrder.Place(node, parent)) {
            if (!m_first)
                m_first = node;
            return parent;
        }
        LeaveOrder(node);
    }
    return FindInTable(node);
}

void FullPathIndex::LeaveOrder(CTreeNode* node)
{
    m_inOrderSoFar = false;
    m_inOrder = {};
    std::size_t nodes = 0;
    for (const CTreeNode* counted = m_first ? m_first : node; counted; counted = counted->m_pNext)
        ++nodes;
    std::size_t size = std::size_t{1} << 10;
    m_shift = 32 - 10;
    while ((nodes + 1) * 2 > size) {
        size *= 2;
        --m_shift;
    }
    m_slots = Slots(size);
    m_firstNodes.reserve(nodes);
    // No full path came twice so far, and every parent was found.
    for (CTreeNode* walked = m_first; walked && walked != node; walked = walked->m_pNext) {
        PieceHash fullPath;
        fullPath.Add(walked->m_strPath);
        fullPath.Add('/');
        fullPath.Add(walked->m_strName);
        Add(walked, Tag(fullPath));
    }
}

CTreeNode* FullPathIndex::FindInTable(CTreeNode* node)
{
    // In a notebook most nodes follow a sibling or their parent; the node before then
    // answers without a search. No node between matters: a sibling's own full path is
    // longer than the position they share.
    PieceHash position;
    CTreeNode* parent = nullptr;
    if (m_previous && node->m_strPath == m_previous->m_strPath) {
        position = m_previousPosition;
        parent = m_previousParent;
    } else if (m_previous && !m_previousEarlier && HasFullPath(*m_previous, node->m_strPath)) {
        position = m_previousFullPath;
        parent = m_previous;
    } else {
        position.Add(node->m_strPath);
        // A full path always holds a "/", so an empty position names no node.
        if (!node->m_strPath.empty())
            parent = Find(Tag(position), node->m_strPath);
    }
    PieceHash fullPath = position;
    fullPath.Add('/');
    fullPath.Add(node->m_strName);
    m_previousEarlier = Add(node, Tag(fullPath));
    m_previous = node;
    m_previousParent = parent;
    m_previousPosition = position;
    m_previousFullPath = fullPath;
    return parent;
}

CTreeNode* FullPathIndex::Find(std::uint32_t tag, std::string_view fullPath) const
{
    for (std::size_t i = SlotOf(tag); m_slots[i].number; i = Next(i)) {
        CTreeNode* candidate = m_firstNodes[m_slots[i].number - 1];
        if (m_slots[i].tag == tag && HasFullPath(*candidate, fullPath))
            return candidate;
    }
    return nullptr;
}

CTreeNode* FullPathIndex::Add(CTreeNode* node, std::uint32_t tag)
{
    // At most half full, so that probe runs stay short.
    if ((m_firstNodes.size() + 1) * 2 > m_slots.size())
        Grow();
    std::size_t i = SlotOf(tag);
    for (; m_slots[i].number; i = Next(i)) {
        CTreeNode* other = m_firstNodes[m_slots[i].number - 1];
        if (m_slots[i].tag == tag && SameBytes(FullPathPieces(*other), FullPathPieces(*node)))
            return other; // the first node of this full path stays
    }
    m_firstNodes.push_back(node);
    m_slots[i] = {tag, static_cast<std::uint32_t>(m_firstNodes.size())};
    return nullptr;
}

void FullPathIndex::Grow()
{
    Slots old(m_slots.size() * 2);
    old.swap(m_slots);
    --m_shift;
    for (const Slot& slot : old) {
        if (!slot.number)
            continue;
        std::size_t i = SlotOf(slot.tag);
        while (m_slots[i].number)
            i = Next(i);
        m_slots[i] = slot;
    }
}
