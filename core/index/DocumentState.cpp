/*
 * Keeps the node pointers in step with the arena that owns the nodes: ClearNodes drops all three
 * together, and AdoptList goes through it before taking a new list.
 */
#include "index/DocumentState.h"

#include <utility>

std::string FullPath(const CTreeNode& node)
{
    std::string path;
    path.reserve(node.m_strPath.size() + 1 + node.m_strName.size());
    path += node.m_strPath;
    path += '/';
    path += node.m_strName;
    return path;
}

void DocumentState::ClearNodes()
{
    m_pHead = nullptr;
    m_pCurrent = nullptr;
    m_arena.reset();
}

void DocumentState::AdoptList(std::shared_ptr<NodeArena> arena, CTreeNode* head)
{
    ClearNodes();
    m_arena = std::move(arena);
    m_pHead = head;
}

CTreeNode* DocumentState::NewNode()
{
    if (!m_arena)
        m_arena = std::make_shared<NodeArena>();
    return m_arena->NewNode();
}

CTreeNode* DocumentState::TakeNodesOf(DocumentState& other)
{
    if (!m_arena)
        m_arena = std::make_shared<NodeArena>();
    // Read before ClearNodes makes it null; the arena is likewise handed over first, so that the
    // nodes outlive other's list.
    CTreeNode* const head = other.m_pHead;
    if (other.m_arena)
        m_arena->KeepAlive(std::move(other.m_arena));
    other.ClearNodes();
    return head;
}

int DocumentState::SelectNodeByItem(HTREEITEM hItem)
{
    for (CTreeNode* node = m_pHead; node; node = node->m_pNext) {
        if (node->m_hItem == hItem) {
            m_pCurrent = node;
            return 1;
        }
    }
    // The current node stays as it was.
    return -1;
}
