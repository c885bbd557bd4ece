// One node of the note tree and the opaque handle of its item in the tree pane.
#pragma once

#include "index/NodeText.h"

#include <cstddef>
#include <string>

// An item of the tree pane's control. The core only stores, compares and passes
// these; null means "no item".
struct TreeItemOpaque;
using HTREEITEM = TreeItemOpaque*;

class CTreeNode {
public:
    CTreeNode() = default;
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;

    // Made and freed only by a list's arena: the rule is in DocumentState.h.
    static void* operator new(std::size_t) = delete;
    static void operator delete(void*) = delete;

    HTREEITEM m_hItem = nullptr;   // the item showing this node; null for an orphan
    HTREEITEM m_hParent = nullptr; // the parent's item; null at top level and for orphans
    NodeText m_strPath;            // the parent's full path; empty at top level
    NodeText m_strName;            // the text of the node's item
    NodeText m_strFile;            // note file relative to the home prefix; empty: no note
    CTreeNode* m_pNext = nullptr;
    CTreeNode* m_pPrev = nullptr;
};

// A notebook holds up to millions of nodes.
static_assert(sizeof(void*) != 8 || sizeof(CTreeNode) == 72);

// The node's full path: its position, "/", its name. Parents are found by comparing
// this with a child's m_strPath byte for byte.
std::string FullPath(const CTreeNode& node);
