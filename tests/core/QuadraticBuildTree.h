// The tree walk as first described, kept as the reference the one-walk BuildTree is
// checked against: every node looks at every node before it for its parent.
#pragma once

#include "index/DocumentState.h"
#include "tree/TreeControl.h"

inline int QuadraticBuildTree(DocumentState& doc, TreeControl& control)
{
    control.DeleteAllItems();
    int k = 0;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        if (node->m_strPath.empty()) {
            node->m_hItem = control.InsertItem(node->m_strName, nullptr);
        } else {
            HTREEITEM parent = nullptr;
            for (CTreeNode* c = doc.m_pHead; c != node; c = c->m_pNext) {
                if (FullPath(*c) == node->m_strPath) {
                    parent = c->m_hItem;
                    break;
                }
            }
            node->m_hParent = parent;
            if (parent)
                node->m_hItem = control.InsertItem(node->m_strName, parent);
            else
                k = -1;
        }
        if (k == 0)
            doc.m_pCurrent = node;
        ++k;
    }
    return k;
}
