#include "NodeArena.h"

#include <algorithm>

void CTreeNode::operator delete(CTreeNode* node, std::destroying_delete_t)
{
    // The arena's nodes stay as they are until it goes: an undo may hold one.
    if (node->m_inArena)
        return;
    node->~CTreeNode();
    ::operator delete(node);
}

CTreeNode* NodeArena::NewNode()
{
    CTreeNode* node = m_nodes.New();
    node->m_inArena = true;
    return node;
}

bool NodeArena::Holds(std::string_view bytes) const noexcept
{
    return std::any_of(m_kept.begin(), m_kept.end(),
                       [bytes](const ByteBlock& kept) { return Within(bytes, kept.view()); }) ||
           m_copies.Holds(bytes);
}

std::string_view NodeArena::Keep(ByteBlock bytes)
{
    return m_kept.emplace_back(std::move(bytes)).view();
}
