#include "index/NodeArena.h"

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
