// One node of the note tree and the opaque handle of its item in the tree pane.
#pragma once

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

    HTREEITEM m_hItem = nullptr;   // the item showing this node; null for an orphan
    HTREEITEM m_hParent = nullptr; // the parent's item; null at top level and for orphans
    std::string m_strPath;         // the parent's full path; empty at top level
    std::string m_strName;         // the text of the node's item
    std::string m_strFile;         // note file relative to the home prefix; empty: no note
    CTreeNode* m_pNext = nullptr;
    CTreeNode* m_pPrev = nullptr;
};

// The node's full path: its position, "/", its name. Parents are found by comparing
// this with a child's m_strPath byte for byte.
std::string FullPath(const CTreeNode& node);
